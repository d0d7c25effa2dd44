#pragma once
// The learning wheel's scene controller: a wheel of cabins turned by dragging, the cabin at the top
// selecting the board shown beside it. After every turn an interstitial is asked for; the new board
// opens in its completion.
#include <string>
#include <vector>

#include "activities/learning_wheel/learning_wheel_activity.h"
#include "activities/learning_wheel/roller_coaster_cabin.h"
#include "engine/core/core.h"
#include "engine/core/run.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "framework/audio/audio_controller.h"
#include "framework/helpers/counter.h"
#include "framework/panels/ui_panel.h"

class RollerCoasterController : public engine::Component {
  public:
    // Filled anew at every start of the scene; ActivityBGIndex carries over between visits of a run.
    static inline engine::RunValue<int> CurrentActivity{0};
    static inline engine::RunValue<std::vector<engine::Ref<LearningWheelActivity>>> AllActivities{};
    static inline engine::RunValue<std::vector<engine::Ref<RollerCoasterCabin>>> Cabins{};
    static inline engine::RunValue<int> ActivityBGIndex{0};

    int NumberOfCabins = 8;
    /// The cabin template; it also stands at the top of the wheel as the selection mark.
    engine::Ref<engine::GameObject> CabinPrefab;
    engine::Ref<engine::RawImage> CurrentActivityBorderImage;
    std::vector<engine::TexturePtr> ActivityBorderImages;
    std::vector<engine::SpritePtr> ActivityBackGrounds;
    engine::Ref<engine::Image> ActivityBG;
    /// The drag area; it opens when the first spin ends.
    engine::Ref<UIPanel> ActivityInput;
    /// Clips "RotationSound", "Swipe" and one per picture, by the picture's name.
    engine::Ref<AudioController> audioController;
    float quickSwipeTime = 0.2f;  ///< seconds
    float maxSwipe = 100;         ///< pixels
    int LastSelectedCabinIndex = 0;
    Counter interstitialCounter{5};

    // [SECTION] Pure rules (the scene's steps below apply them)

    /// Degrees between cabins: 360 div `count` (0 for no cabins).
    static int CabinStep(int count);
    struct CabinPlace {
        engine::Vector2 position;  ///< in the wheel's own space
        float angle = 0;           ///< degrees clockwise from the top
        engine::Color tint;
    };
    /// Cabin 0 at the top, clockwise, `radius` from `centre`; tints alternate green and red.
    static std::vector<CabinPlace> CabinPlaces(int count, engine::Vector2 centre, float radius);
    /// The board index each cabin shows: the first half from `current` on, the rest back from
    /// `current` - 1, wrapping over `panels`.
    static std::vector<int> CabinLabels(int count, int current, int panels);
    /// The cabin nearest to `top`; the lower index on equal distances; 0 (logged) for none.
    static int NearestCabin(const std::vector<engine::Vector3>& positions, engine::Vector3 top);
    /// A drag short enough in time and long enough sideways moves the selection by one cabin.
    static bool IsQuickSwipe(float seconds, float dragX, float maxSeconds = 0.2f, float minPixels = 100);
    /// The cabin a quick swipe moves to: the next for a drag to the left (`dragX` = start - end > 0),
    /// else the one before, wrapping.
    static int SwipedCabin(int last, float dragX, int count);
    /// The wheel's z angle (degrees, 0..360) that puts a cabin upright: the wheel's angle minus the cabin's.
    static float UprightTurn(float wheelZ, float cabinZ);
    /// `center` + `radius` x (sin, cos) of `angle` degrees. Nothing in the wheel calls it.
    static engine::Vector3 RandomCircle(float angle, engine::Vector3 center, float radius);
    /// The aspect ratio with two decimals ('.' whatever the locale), its first four characters.
    static std::string AspectText(float aspect);
    /// 0.9 for the aspects "1.33", "1.50" and "0.67", else 1.
    static float WheelScaleFor(float aspect);

    // [SECTION] Scene steps

    void Start() override;
    void Update() override;
    void OnBeginDrag(engine::PointerEventData& e);
    void OnDrag(engine::PointerEventData& e);
    void OnEndDrag(engine::PointerEventData& e);
    /// A cabin's tap; only logged, and no cabin is wired to it.
    void OnClick(RollerCoasterCabin* cabin);
    /// The cabin nearest to the top mark.
    int GetNeareast();
    /// Moves the selection one cabin from LastSelectedCabinIndex by the drag's x.
    int GetNearest(float dragX);
    /// The turn to cabin `i` has ended: the interstitial, then in its completion the new board.
    void AfterRotationComplete(int i);
    /// Makes `count` cabins from the template and labels them from CurrentActivity.
    void SpawnCabins(int count);
    /// Every active board of the scene, in hierarchy order.
    std::vector<engine::Ref<LearningWheelActivity>> GetAllActivities();
    /// Shrinks the wheel for the screens it would not fit.
    void DoUIHack();
    /// The interstitial's completion (public for tests): opens cabin `i`'s board.
    void OnTurnCompleted(int i);

  private:
    void TurnTo(int i, float delay);
    engine::Vector2 WheelScreenPoint() const;
    static float ScreenAngle(engine::Vector2 from, engine::Vector2 to);
    /// The open board's index of `sprite`, or 0 (logged) when no board has it.
    static int PanelOfThumbnail(const engine::SpritePtr& sprite);
    float baseAngle_ = 0;
    engine::Vector2 swipeDir_;
    float quickSwipeTimer_ = 0;
    engine::Vector3 topObjPos_;
    engine::Vector3 followVector_;
};
