/*
 * Adds the reward to the profile's coins, saves it and shows the new count. The methods that
 * change or save the profile reach it through Profile, which takes it from the profile manager on
 * first need and keeps the reference, so they also work before Start. Without a manager they log
 * and do nothing.
 */
#include "games/game_coins.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/debug/debug.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "progress/profile/profile_constants.h"
#include "progress/profile/profile_manager.h"

using Norv::Tessel::Profile::ConstantValues;
using Norv::Tessel::Profile::ProfileClass;
using Norv::Tessel::Profile::ProfileManager;

void GameCoins::Start() {
    Profile("Start");
    ShowCoins();
}

ProfileClass* GameCoins::Profile(const char* caller) {
    if (ProfileClass* p = profile.Get()) return p;
    if (ProfileManager* manager = (*ProfileManager::instance).Get()) {
        // The profile is a part of the manager, so the reference names the manager as its owner.
        profile = PartRef<ProfileClass>(&manager->profile, engine::Ref<engine::Object>(manager));
        return profile.Get();
    }
    engine::Debug::LogError(std::string("Error::GameCoins::") + caller +
                            ":: no ProfileManager; coins are not kept");
    return nullptr;
}

void GameCoins::IncrementCoins() {
    ProfileClass* p = Profile("IncrementCoins");
    if (!p) return;
    // A stored count near the limit (a tampered file) must not wrap round to a debt.
    const std::int64_t coins = std::int64_t{p->coins} + ConstantValues::rewardCoins;
    // The sum is made in 64 bits and then capped: 2147483645 plus a reward of 5 is stored as
    // 2147483647.
    p->coins =
        static_cast<std::int32_t>(std::min<std::int64_t>(coins, std::numeric_limits<std::int32_t>::max()));
    // Saving comes before the display, so the coins are kept even when no text or animation is
    // set.
    p->Save();
    ShowCoins();
    if (engine::Animation* a = anim.Get()) a->Play();
}

void GameCoins::Save() {
    if (ProfileClass* p = Profile("Save")) p->Save();
}

void GameCoins::TakeMeToTown() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->ChangeScene("Town", true);
}

bool GameCoins::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<GameCoins> table{
        {"TakeMeToTown", &GameCoins::TakeMeToTown},
    };
    return table.Dispatch(*this, name, arg);
}

void GameCoins::ShowCoins() {
    // Reads the reference directly, so a missing profile is not logged a second time.
    ProfileClass* p = profile.Get();
    engine::Text* text = coinText.Get();
    if (p && text) text->text = std::to_string(p->coins);
}
