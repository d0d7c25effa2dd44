/*
 * Restores the saved profile and game records over the scene's values when the component wakes.
 * LoadInto parses each file into a temporary, so a missing or bad file leaves the live object as
 * it was. LoadRecord adds a second step for game records: it copies the stored members across one
 * by one, then lines their day slots up with today. Loading assigns into the existing members, so
 * references held elsewhere stay valid.
 */
#include "progress/profile/profile_manager.h"

#include <string>
#include <utility>

#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "framework/singletons/instance.h"
#include "progress/profile/binary_utils.h"
#include "progress/profile/profile_constants.h"
#include "progress/profile/saved_lists.h"

namespace Norv::Tessel::Profile {
namespace {

// Loads `path` into `out`, or leaves `out` as it is; false when there is nothing to take.
template <class T>
bool LoadInto(const std::string& path, T& out) {
    if (!engine::File::Exists(path)) return false;
    T loaded;
    if (!BinaryUtils::Load(path, loaded)) {
        // A failed load covers two cases, and MoveAside tells them apart: it leaves a file that
        // could not be read where it is.
        MoveAside(path);
        return false;
    }
    out = std::move(loaded);
    return true;
}

template <class R>
bool LoadRecord(const std::string& file, R& record) {
    R loaded;
    if (!LoadInto(engine::Paths::PersistentDataPath() + file, loaded)) return false;
    // Only the stored members: the path, the icon and the slots' day are the live object's.
    record.id = loaded.id;
    record.name = std::move(loaded.name);
    record.iconPath = std::move(loaded.iconPath);
    record.color = std::move(loaded.color);
    record.isUnlocked = loaded.isUnlocked;
    record.time = std::move(loaded.time);
    record.score = loaded.score;
    record.NormalizeSlots();
    const std::string key = SGameBinary::DayPreferenceKey(file);
    // A file from before the days were kept is taken as lined up with today.
    record.SetSlotsDay(engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetInt(key)
                                                        : SGameBinary::Today());
    // Comes last because the shift needs the slots in shape and the day they belong to.
    record.ShiftToToday();
    return true;
}

}  // namespace

void ProfileManager::Awake() {
    // A duplicate returns before Initialize, so it neither replaces the registered instance nor
    // reads the files again.
    if (!ClaimInstance(instance, this, OnDuplicate::DestroyObject)) return;
    Initialize();
}

void ProfileManager::Initialize() {
    *instance = this;
    if (!engine::PlayerPrefs::HasKey(ProfileConstants::firstTimeKey)) {
        isFirstTime = true;
        engine::PlayerPrefs::SetInt(ProfileConstants::firstTimeKey, 1);
    }
    LoadSaved();
}

int ProfileManager::LoadSaved() {
    const std::string& folder = engine::Paths::PersistentDataPath();
    // With no folder the joined paths would start at the file system's root, so nothing is read.
    if (folder.empty()) return 0;
    int read = 0;
    if (LoadInto(folder + ProfileConstants::profilefile, profile)) ++read;
    // Each bool adds 0 or 1: the profile and two records found give 3.
    read += LoadRecord(ProfileConstants::puzzlefile, puzzle);
    read += LoadRecord(ProfileConstants::memoryfile, memory);
    read += LoadRecord(ProfileConstants::blockfile, block);
    read += LoadRecord(ProfileConstants::wordplayfile, wordplay);
    read += LoadRecord(ProfileConstants::triviafile, trivia);
    read += LoadRecord(ProfileConstants::dotfile, dot);
    if (read > 0) engine::Debug::Log("ProfileManager: read back " + std::to_string(read) + " saved files");
    return read;
}

std::array<SGameBinary*, 6> ProfileManager::Records() {
    return {&puzzle, &memory, &block, &wordplay, &trivia, &dot};
}

}  // namespace Norv::Tessel::Profile
