// The profile manager's object for the run: the profile a new install starts with and the six games'
// entries as the progress report lists them.
#include <string>

#include "content/scenes/profile_builders.h"
#include "framework/singletons/generic_singleton.h"
#include "progress/profile/profile_manager.h"

namespace content {
namespace {

using Norv::Tessel::Profile::SGameBinary;

void Describe(SGameBinary& record, int id, std::string name, std::string icon, std::string color) {
    record.id = id;
    record.name = std::move(name);
    record.iconPath = "ProgressTracker/Icons/" + std::move(icon);
    record.color = std::move(color);
    record.isUnlocked = true;
}

}  // namespace

void BuildProfileObjects() {
    using Norv::Tessel::Profile::Gender;
    using Norv::Tessel::Profile::ProfileManager;
    // Inactive while it is filled, so the manager wakes (and reads the saved files over these values)
    // only after them, wherever this is called from.
    engine::GameObject* root = engine::GameObject::Create("ProfileManager");
    root->SetActive(false);
    root->AddComponent<DontDestroyOnLoad>();
    auto* manager = root->AddComponent<ProfileManager>();

    manager->profile.id = 0;
    manager->profile.name = "Rufa";
    manager->profile.age = 4;
    manager->profile.gender = Gender::Male;
    manager->profile.coins = 0;

    Describe(manager->puzzle, 0, "Puzzle", "puzzle", "#F7931E");
    Describe(manager->memory, 1, "Memory", "memory", "#8CC63F");
    Describe(manager->block, 2, "Blocks", "blocks", "#29ABE2");
    Describe(manager->wordplay, 3, "Word Play", "wordplay", "#EC1E79");
    Describe(manager->trivia, 4, "Trivia", "trivia", "#9E5FC2");
    Describe(manager->dot, 5, "Join the Dots", "dots", "#FBB03B");
    root->SetActive(true);
}

}  // namespace content
