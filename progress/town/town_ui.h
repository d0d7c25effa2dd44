#pragma once
// The "Town" scene: the town picture with a place for every prop (its children "1", "2", ... named by
// prop id), a scrolling list of the props still for sale with their prices, and the coin count. The
// child drags an affordable prop onto its place; the coins are spent and both files saved.
#include <string_view>
#include <vector>

#include "engine/anim/anim.h"
#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/helpers/roles.h"
#include "framework/panels/generic_panel.h"
#include "progress/profile/profile_class.h"
#include "progress/profile/profile_manager.h"

namespace Tessel::Town {
class TownClass;
}
class TownObjectUI;
class TownObjectTarget;
class ScrollBarParent;

class TownUI : public engine::Component {
  public:
    /// The live town scene.
    static inline engine::RunValue<engine::Ref<TownUI>> instance{};

    /// The list entry template; its parent is the list's container.
    engine::Ref<TownObjectUI> townObjectEntity;
    /// The town picture; its children named "1", "2", ... are the props' places.
    engine::Ref<engine::Image> townImage;
    /// Shows the coin count.
    engine::Ref<engine::Text> coinsText;

    // Not used.
    engine::Ref<engine::Transform> objectContainer;
    bool canBeBought = false;
    std::vector<engine::Ref<engine::Image>> allImages;
    std::vector<engine::Ref<engine::GameObject>> townObjects;
    engine::Ref<engine::Transform> testmarkerpos;
    float minScale = 0.9f;
    float maxScale = 1.1f;
    float currentValue = 1;
    float direction = 1;

    /// Speed factor of the props' glides: each frame they cover speed x frame time x 30 of their way.
    float speed = 5;
    /// The coins as the list sees them.
    int coins = 0;
    /// Parameters of TownObjectUI::ScaleThings (canvas units).
    float scrollY = 225;
    float scrollMin = 0.5f;
    float scrollMax = 1.5f;
    float scrollRange = 150;
    /// Turns the pointer into scene coordinates.
    engine::Ref<engine::Camera> cam;
    /// The home button's animator (trigger "Pressed").
    engine::Ref<engine::Animator> homeButton;
    /// The grey look of the props the coins do not cover.
    engine::MaterialPtr matGray;
    /// Where the "Not enough coins." panel is created.
    engine::Ref<engine::Transform> panelParent;
    /// That panel, created on first use.
    engine::Ref<UI::IPanel> _notEnoughCoinsPanel;
    /// Raised after every purchase; each list entry checks again whether the coins cover it.
    engine::Event<> coinUpdate;
    /// The list's scroll view.
    engine::Ref<ScrollBarParent> scroller;
    /// The coin count shown.
    float coinValue = 0;
    /// Set by a purchase; read only by CoinUpdate.
    bool updateCoins = false;
    /// The props.
    engine::Ref<Tessel::Town::TownClass> town;
    /// The win popup on the same object.
    engine::Ref<IWin> _win;

    /// The child's profile (the run's profile manager's); null without one.
    Norv::Tessel::Profile::ProfileClass* profile() const;

    /// Registers as `instance` when no live one exists.
    void Awake() override;
    /// Hides the navigation button, reads the props and builds the list.
    void Start() override;
    /// The back key goes home.
    void Update() override;

    /// Shows the coins and makes a list entry for every prop in list order.
    void SetUI();
    /// The home button.
    void ClickHome();
    /// Buys prop `id` for `val` coins: coins spent, the prop owned, "/townobjects.dat" saved, the count
    /// shown, "/profile.dat" saved, coinUpdate raised. Refused (false, logged, nothing changed) when there
    /// is no such prop, no place for it, it is owned, or the coins do not cover `val`. When a save fails
    /// the purchase is undone in memory (and in the town file when that was already written) and the
    /// answer is false.
    bool SpendCoins(int val, int id);
    /// Shows the "Not enough coins." panel, creating it on first use.
    void ShowNotEnoughtCoins();
    /// Opens the win popup when the list is down to its five fixed children (the last prop bought).
    void CheckIfComplete();
    /// Stops the list's scroll motion.
    void StopScrolling();
    /// Moves coinValue towards the profile's coins (nothing calls it).
    void CoinUpdate();

    /// The place of prop `id` in the town picture, or null.
    engine::Transform* PlaceOf(int id) const;

    /// "ClickHome" (the scene's home button).
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;

  private:
    void ShowCoins();
    engine::Ref<Norv::Tessel::Profile::ProfileManager> profileOwner_;
};
