#pragma once
// A reward drawn from one list of collectable items (gifts or stickers) with its own saved file and
// first-run list. Nothing in the app uses it: the games hand out rewards through NSReward::GameReward.
// While it shows, the scene's banner is put away; accepting or closing it restarts the profile's reward
// count and saves the profile and the list.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/random.h"
#include "progress/profile/profile_constants.h"
#include "progress/profile/profile_manager.h"
#include "progress/profile/reward_records.h"
#include "progress/profile/saved_lists.h"
#include "progress/rewards/ireward.h"
#include "services/ads/show_ads.h"

namespace Norv::Tessel::Profile {

template <class T>
class RewardCollection : public engine::Component, public IReward {
  public:
    /// The saved list, below the private data folder ("/sticker.dat").
    std::string binaryFile;
    /// The first-run list, below the streaming-assets folder ("/sticker.json").
    std::string jsonFile;
    std::vector<T> rewards;
    /// Index in `rewards` of the item prepared; -1 for none.
    int activeReward = -1;

    /// A random locked item; false when the list cannot be read or every item is unlocked.
    bool Load() override {
        if (!loaded_) LoadList();
        std::vector<int> locked;
        for (size_t i = 0; i < rewards.size(); ++i)
            if (!rewards[i].isUnlocked) locked.push_back(static_cast<int>(i));
        if (locked.empty()) return false;
        activeReward = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
        return true;
    }

    bool Reward(std::function<void()> callback) override {
        if (activeReward < 0 || showing_) return false;
        engine::Debug::Log("ads shall hide here");
        if (Assets::NorvAds::ShowAds* ads = (*Assets::NorvAds::ShowAds::instance).Get()) ads->Hide();
        showing_ = true;
        callback_ = std::move(callback);
        gameObject()->SetActive(true);
        return true;
    }

    void AcceptReward() override {
        if (activeReward >= 0 && activeReward < static_cast<int>(rewards.size()))
            rewards[static_cast<size_t>(activeReward)].isUnlocked = true;
        Finish();
    }

    /// Closing without accepting.
    void HideReward() override { Finish(); }

  private:
    void LoadList() {
        loaded_ = true;
        const std::string saved = engine::Paths::PersistentDataPath() + binaryFile;
        const std::string firstRun = engine::Paths::StreamingAssetsPath() + jsonFile;
        if (LoadSavedList(saved, firstRun, rewards) == ListSource::None)
            engine::Debug::LogWarning("xxxxxxxxxxxx RC " + binaryFile + " " + jsonFile);
    }

    void Finish() {
        if (!showing_) return;
        showing_ = false;
        activeReward = -1;
        if (ProfileManager* manager = (*ProfileManager::instance).Get()) {
            manager->profile.rewardCounter = ProfileConstants::rewardCounter;
            manager->profile.Save();
        }
        SReward::SaveList(engine::Paths::PersistentDataPath() + binaryFile, rewards);
        engine::Debug::Log("ads shall show here");
        if (Assets::NorvAds::ShowAds* ads = (*Assets::NorvAds::ShowAds::instance).Get()) ads->Show();
        gameObject()->SetActive(false);
        std::function<void()> callback = std::move(callback_);
        callback_ = nullptr;
        if (callback) callback();
    }

    bool loaded_ = false;
    bool showing_ = false;
    std::function<void()> callback_;
};

}  // namespace Norv::Tessel::Profile
