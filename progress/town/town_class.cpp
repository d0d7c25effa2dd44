/*
 * Keeps the prop list in memory and moves it between the files and the town scene. Initialize()
 * must run before Save(), since it sets the filename that Save() writes to. Find() hands out
 * pointers into the list, so a purchase changes a prop in place and Save() then stores the whole
 * list.
 */
#include "progress/town/town_class.h"

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "progress/profile/profile_constants.h"
#include "progress/profile/saved_lists.h"

namespace Tessel::Town {
namespace {

using Norv::Tessel::Profile::ListSource;
using Norv::Tessel::Profile::ProfileConstants;

// A reference can still lead to an object that is already queued for destruction; here that counts
// as gone.
bool IsLive(const TownClass* t) {
    return t && !t->IsPendingDestroy();
}

}  // namespace

TownClass* TownClass::instance() {
    if (!IsLive((*_instance).Get())) {
        engine::GameObject* go = engine::GameObject::Create("Town");
        go->AddComponent<TownClass>();
    }
    // Read again, because the new component has registered itself in the meantime.
    return (*_instance).Get();
}

void TownClass::Awake() {
    if (TownClass* other = (*_instance).Get(); IsLive(other) && other != this) {
        engine::Destroy(gameObject());
        // Leaving here keeps the surplus copy from registering or being carried over to the next
        // scene.
        return;
    }
    *_instance = this;
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

void TownClass::Initialize() {
    const std::string& folder = engine::Paths::PersistentDataPath();
    // Without a data folder the path would point at the file system's root.
    filename = folder.empty() ? std::string() : folder + ProfileConstants::townfile;
    props.clear();
    const std::string firstRun = engine::Paths::StreamingAssetsPath() + ProfileConstants::townjson;
    ListSource source = ListSource::None;
    if (!filename.empty())
        source = Norv::Tessel::Profile::LoadSavedList(filename, firstRun, props);
    else if (Norv::Tessel::Profile::JSONUtils::LoadList(firstRun, props))
        source = ListSource::FirstRun;
    if (source == ListSource::None) {
        LogToGUI::Log("Failed to load list");
        engine::Debug::LogError("Failed to load list");
        props.clear();
        return;
    }
    // By reference, so that each picture is stored in the list itself and not in a copy.
    for (TownObject& prop : props) prop.LoadSrite();
}

bool TownClass::Save() {
    if (filename.empty()) {
        engine::Debug::LogError("Error::TownClass::Save:: no data folder to save " +
                                ProfileConstants::townfile + " in");
        return false;
    }
    return Norv::Tessel::Profile::BinaryUtils::SaveList(filename, props);
}

// Returns the first match when ids repeat. The pointer leads into the vector, so it must not be
// kept across another Initialize(), which refills it.
TownObject* TownClass::Find(int id) {
    for (TownObject& prop : props)
        if (prop.id == id) return &prop;
    return nullptr;
}

}  // namespace Tessel::Town
