#pragma once
// The page-turning book view: page sprites shown two at a time, a page the app or the child drags and
// releases, a curl drawn as the page folds along the line half-way between its corner and the drag
// point (the folded part shows the page's back, with shadows on both sides of the fold), and a
// page-turned event when a turn completes.
//
// Layout: slot array `bookPages`; at the even index c the spread shows slot c-1 on the left and slot c on
// the right; a slot outside the array shows `background`. A turn to the left (right-to-left) lifts slot c,
// whose back is slot c+1, over slot c+2; a turn to the right lifts slot c-1, whose back is slot c-2, over
// slot c-3. Points are in the book's local space (canvas units from its pivot).
//
// States: Idle -> Dragging (DragRightPageToPoint / DragLeftPageToPoint, or the child's press on a page
// while interactable) -> ReleasePage -> Finishing (the corner goes on past the spine over 0.15 s, then
// the current page moves by 2 and OnFlip is raised) or FallingBack (the corner goes home over 0.15 s).
// With `stopFlag` set a release completes the turn at once and clears the flag.
#include <vector>

#include "engine/core/core.h"
#include "engine/core/events.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

namespace engine {

class Book : public Graphic, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
  public:
    /// Seconds a released turn takes to finish or fall back.
    static constexpr float kFinishSeconds = 0.15f;
    /// Seconds after a finishing release at which the page text's alpha goes to 0.
    static constexpr float kTextHideSeconds = 0.12f;

    enum class State { Idle, DraggingRight, DraggingLeft, Finishing, FallingBack };

    /// The page sprites by slot; the book holds them until Clear.
    std::vector<SpritePtr> bookPages;
    /// The spread shown: always even.
    int currentPage = 0;
    /// What a slot outside the array shows.
    SpritePtr background;
    /// The spread under a turning page: the left and right halves drawn when no page lies on them.
    SpritePtr LeftNext, RightNext;
    /// The child's presses and drags turn pages only while set.
    bool interactable = true;
    /// Set while the app drives a turn: a release then completes the turn at once (and clears it).
    bool stopFlag = false;
    /// The page-text holder: moved under `clippingImage` (first child) while a page turns, and back under
    /// the book (last child) when a turn falls back.
    Ref<Transform> pageTextHolder;
    /// A masked rect on the right page whose width follows the fold, so the text turns away with it.
    Ref<RectTransform> clippingImage;
    /// The text whose alpha goes to 0 kTextHideSeconds after a release that finishes.
    Ref<Graphic> pageText;
    /// Raised when a turn completes: (old index + 4 forward or - 4 back, true, true).
    Event<int, bool, bool> OnFlip;

    /// Lifts the right page towards `point`; nothing on the last spread or while a turn runs.
    void DragRightPageToPoint(Vector3 point);
    /// Lifts the left page towards `point`; nothing on the first spread or while a turn runs.
    void DragLeftPageToPoint(Vector3 point);
    /// Moves a right-page drag's corner to `point` (held inside the page's reach).
    void UpdateBookRTLToPoint(Vector3 point);
    /// Moves a left-page drag's corner to `point`.
    void UpdateBookLTRToPoint(Vector3 point);
    /// Lets the dragged page go: it finishes when its corner is past the spine, else falls back.
    void ReleasePage();
    /// Drops every page and stops any turn; the spread goes back to index 0.
    void Clear();
    /// Ends a released turn now, as its last frame would (for tests and scripted turns).
    void CompleteTurnNow();

    State state() const { return state_; }
    /// Where the lifted corner is, local units (meaningful while not Idle).
    Vector2 followPoint() const { return follow_; }
    /// The sprite of slot `i`, or `background` outside the array.
    SpritePtr SlotSprite(int i) const;

    void Update() override;
    void Draw(UIDrawContext& ctx) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;

  private:
    struct Geometry {
        float left = 0, spine = 0, right = 0, bottom = 0, top = 0;
        float page() const { return right - spine; }
    };
    Geometry Layout() const;
    Vector2 Corner(bool rightPage) const;
    Vector2 Reach(Vector2 p) const;
    void BeginTurn(bool rightPage, Vector2 point);
    void EndTurn(bool completed);
    void RefreshSpread();
    void FitClip();
    bool LocalPoint(const PointerEventData& e, Vector2& out) const;

    State state_ = State::Idle;
    bool rightPage_ = true;  // the page being turned
    Vector2 follow_{};
    Vector2 releaseFrom_{}, releaseTo_{};
    float releaseTime_ = 0;
    bool textHidden_ = false;
    SpritePtr front_, back_;
};

}  // namespace engine
