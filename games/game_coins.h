#pragma once
// The coin counter of the game scenes: the reward coins of a completed round, added to the child's
// profile and saved at once.
#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/ui/ui.h"
#include "framework/helpers/roles.h"
#include "games/part_ref.h"
#include "progress/profile/profile_class.h"

class GameCoins : public engine::Component, public ICoin {
  public:
    /// Not read: the amount is ConstantValues::rewardCoins.
    static constexpr int INCREMENT_COINS_BY = 5;

    /// Played when the coins change. May be unset.
    engine::Ref<engine::Animation> anim;
    /// Shows the coin count. May be unset.
    engine::Ref<engine::Text> coinText;
    /// The profile of the run's profile manager, taken when the counter starts.
    PartRef<Norv::Tessel::Profile::ProfileClass> profile;

    /// Takes the profile and shows its coins.
    void Start() override;

    /// profile.coins += 5, the profile saved to "/profile.dat", the count shown, `anim` played.
    void IncrementCoins() override;
    /// Saves the profile.
    virtual void Save();
    /// Opens the town (for a button of the game scenes).
    void TakeMeToTown();
    /// "TakeMeToTown" (the scene-bound coin counter).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    /// The profile; taken now when a caller comes before the start step. Null (logged) without a
    /// profile manager.
    Norv::Tessel::Profile::ProfileClass* Profile(const char* caller);
    void ShowCoins();
};
