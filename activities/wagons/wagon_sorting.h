#pragma once
// What the three wagon games share: three wagons, a tray of three items below them, and a game of three
// stages in which the child drags each item into the wagon it belongs to. After the third stage the win
// popup shows and an interstitial is requested before a new game. None of them earns coins.
//
// One stage machine serves object, egg and size sorting; what differs (the records dealt, how a wagon
// and an item match, how a game starts and how items appear, what an arrival says, the end of a game)
// is the subclass's.
#include <functional>
#include <string>
#include <vector>

#include "activities/match/randomize.h"
#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/render/render.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/helpers/canvas_helper.h"
#include "framework/helpers/counter.h"

class CanvasDrag;
class VehicleMoveManager;
class Win;
class WagonSortingManager;

/// A picture with its spoken name: an entry of a category record.
struct ObjectData {
    engine::SpritePtr sprite;
    engine::AudioClipPtr clip;
};

/// Three records for a game from `left`, the copies still to come in this pass; when fewer than three
/// are left, a fresh shuffled pass of `all` (the leftovers are dropped).
template <class T>
std::vector<T> DrawThree(std::vector<T>& left, const std::vector<T>& all, engine::SystemRandom& random) {
    if (left.size() < 3) {
        left = all;
        Randomize(left, random);
    }
    std::vector<T> game(left.begin(), left.begin() + std::min<size_t>(3, left.size()));
    left.erase(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(game.size()));
    return game;
}

/// A wagon: its picture and label, the drop point items are dragged to, and one placement slot per stage.
class Wagon : public engine::Component {
  public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;
    /// The drag target.
    engine::Ref<engine::Transform> objectDropPos;
    /// Where placed items are re-parented.
    engine::Ref<engine::Transform> objectPlacedParent;
    /// One slot per stage.
    std::vector<engine::Ref<engine::Transform>> objectPlacedTransforms;
    engine::AudioClipPtr clip;
    engine::Ref<WagonSortingManager> objectDroppingManager;

    /// The wagon was tapped.
    virtual void OnClicked() = 0;
    bool HandleMessage(std::string_view name, const engine::MessageArg& arg) override;
};

/// An item of a stage: a copy of the game's template in the tray, dragged with its CanvasDrag.
class WagonItem : public engine::Component {
  public:
    /// Seconds an item takes to grow in the tray.
    static constexpr float GROW_SECONDS = 0.5f;

    engine::Ref<CanvasDrag> canvasDrag;
    engine::Ref<engine::Image> image;
    bool hasReachedDestination = false;
    /// Its name (or size word).
    engine::AudioClipPtr audioClip;
    engine::Ref<engine::ParticleSystem> starBurstParticleSystem, confetti;
    engine::Ref<WagonSortingManager> objectDroppingManager;
    /// Its wagon and its slot there.
    engine::Ref<Wagon> boogie;
    engine::Ref<engine::Transform> placePos;

    /// Finds the image and the drag.
    void OnEnable() override;
    /// Listens to the drag: an arrival, or a release anywhere else.
    void Start() override;
    /// The wagon and the slot of `stage`.
    void SetTarget(Wagon* wagon, int stage);
    /// Star burst, and the item grows to scale 1.
    engine::TweenRef Grow();
};

class WagonSortingManager : public engine::Component {
  public:
    static constexpr int TOTAL_CAT = 3;
    static constexpr int TOTAL_STAGES = 3;
    static constexpr int GAME_INTERSTITIAL_COUNT = 2;
    static constexpr int REWARD_COUNT = 5;
    /// Seconds from a stage's last arrival to the next stage.
    static constexpr float NEXT_STAGE_DELAY = 0.5f;
    /// Seconds from the last arrival of a game to the cheer and the popup.
    static constexpr float POPUP_DELAY = 1.0f;
    /// Arrival: turn and scale, rise above the slot, then settle on it (seconds; world units).
    static constexpr float TURN_SECONDS = 0.5f;
    static constexpr float RISE_SECONDS = 0.4f;
    static constexpr float RISE_HEIGHT = 20.0f;

    // Scene references.
    /// The item template, inactive.
    engine::Ref<engine::GameObject> catPrefab;
    /// The tray.
    engine::Ref<engine::Transform> objectPanel;
    engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
    std::vector<engine::Ref<Wagon>> boogies;
    engine::Ref<VehicleMoveManager> vehicleMoveManager;
    engine::Ref<Win> winPanel;
    engine::Ref<CanvasHelper> helper;
    engine::Ref<engine::AudioSource> audioSource;
    /// Follows the pointer; its particles play while the button is down, with `draggingSound`.
    engine::Ref<engine::GameObject> dragEffect;
    engine::Ref<engine::AudioSource> draggingSound;

    // State.
    int CURRENT_STAGE = 0;
    /// The tutorial hand was shown this visit.
    bool hasShownBefore = false;
    /// This stage's items.
    std::vector<engine::Ref<WagonItem>> currentCatGameObjects;
    /// Every item made this game.
    std::vector<engine::Ref<WagonItem>> totalCategoryObjects;
    /// The interstitial counter is raised and reset; neither decides anything here.
    Counter _interstitialCounter, rewardCounter;
    /// A game is running.
    bool gameon = false;
    engine::SystemRandom random;

    void Start() override;
    void Update() override;

    /// A new game; nothing while one runs, or when the scene's data cannot fill one.
    void NewGame();
    /// After the popup: an interstitial, then a new game.
    void WinSequence();
    void HideHelper();
    /// Shuffles the tray: each item takes its new place.
    void RandomizeObjects();

    /// `item` reached its wagon.
    void OnItemArrived(WagonItem* item);
    /// `item` was released away from its wagon (it is already back).
    void OnWrongDrop(WagonItem* item);
    /// Moves on once every item of the stage has arrived.
    void OnObjectReachedTarget();

    /// Whether `item` goes into `wagon`.
    virtual bool Belongs(const WagonItem& item, const Wagon& wagon) const = 0;

  protected:
    /// The analytics screen id.
    virtual std::string ScreenName() const = 0;
    /// Logs and answers false when the scene's records cannot fill a game.
    virtual bool DataReady() const;
    /// Deals the game's records and dresses the wagons.
    virtual void DealGame() = 0;
    /// Dresses item `index` of the current stage.
    virtual void FillItem(size_t index, WagonItem& item) = 0;
    /// The train rolls in (or the wagons show), then the first stage appears.
    virtual void BeginGame();
    /// The stage's items appear.
    virtual void ItemsAppear();
    /// After the third stage.
    virtual void EndGame();
    /// Voice and layout of an arrival.
    virtual void OnArrivalStarts(WagonItem& item);
    /// The scale an arrived item takes (its slot's, or a fixed one).
    virtual engine::Vector3 ArrivalScale(const WagonItem& item) const;
    /// The items are shuffled before they are targeted (eggs) instead of after.
    virtual bool ShuffleBeforeTargeting() const { return false; }
    /// Seconds before a layout switch takes effect (0: at the end of the frame).
    virtual float LayoutWait() const { return 0.1f; }
    /// Work of a reset before the next game.
    virtual void OnReset() {}
    /// Where the hand starts: the last item targeted, unless the game says otherwise.
    virtual WagonItem* HandItem() const { return handFrom_.Get(); }

    /// Makes, fills, targets and orders the items of the current stage.
    void CreateStage();
    /// The tray's row layout on at once, or off after the layout wait.
    void SwitchLayout(bool on);
    /// The hand from the stage's hand item to its wagon, once a visit.
    void ShowHandOnce();
    void Interstitial(std::function<void()> then);
    VehicleMoveManager* Train() const { return vehicleMoveManager.Get(); }

  private:
    void TargetItems();
    engine::Ref<WagonItem> handFrom_;
};
