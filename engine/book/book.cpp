/*
 * Draws an open book of page sprites and folds a page over as its bottom outer corner is dragged.
 * Pointer events, or direct drag and update calls, lead to BeginTurn, which picks the sprites for
 * the turn; follow_ then holds the dragged corner, and ReleasePage sends it on across the spine or
 * back home. Update moves it there over time, and EndTurn settles currentPage and reports a
 * completed flip. FitClip and Draw both derive the fold from follow_ and the page's corner, so
 * their geometry has to stay in step.
 */
#include "engine/book/book.h"

#include <algorithm>
#include <cmath>

#include "engine/time/time.h"

namespace engine {
namespace {

using Polygon = std::vector<Vector2>;

// The part of a convex polygon where Dot(n, p) <= d (or >= d with `above`).
Polygon ClipHalf(const Polygon& in, Vector2 n, float d, bool above) {
    // Points on the line count as inside for both sides, so the two halves of a page share the
    // fold edge without a gap.
    auto inside = [&](Vector2 p) {
        const float s = Vector2::Dot(n, p) - d;
        return above ? s >= 0 : s <= 0;
    };
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        const Vector2 a = in[i], b = in[(i + 1) % in.size()];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // The ends lie on different sides, so da - db is not zero. With da = 3 and db = -1 the
            // crossing is 3 / 4 of the way from a to b. Adding it after `a` keeps the corners in
            // order.
            const float da = Vector2::Dot(n, a) - d, db = Vector2::Dot(n, b) - d;
            out.push_back(Vector2::Lerp(a, b, da / (da - db)));
        }
    }
    return out;
}

// Mirrors p across the line Dot(n, p) = d; n must have unit length. With n = (1, 0) and d = 5, the
// point (8, 2) goes to (2, 2).
Vector2 Reflect(Vector2 p, Vector2 n, float d) {
    return p - n * (2 * (Vector2::Dot(n, p) - d));
}

// Corners run around the edge, as ClipHalf and the fans in Painter need.
Polygon Box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// The sprite's part of its texture as normalised coordinates.
Rect SpriteUv(const Sprite* sp) {
    // Falls back to the full 0..1 range, which also avoids dividing by a zero texture size.
    if (!sp || !sp->texture || sp->texture->width() <= 0 || sp->texture->height() <= 0) return {0, 0, 1, 1};
    const float tw = float(sp->texture->width()), th = float(sp->texture->height());
    return {sp->rect.x / tw, sp->rect.y / th, sp->rect.width / tw, sp->rect.height / th};
}

struct Painter {
    UIDrawContext& ctx;
    const Matrix4x4& m;
    Color tint;

    // A textured convex polygon as a fan; `page` maps a corner to its point on the page (0..1).
    template <class UvOf>
    void Fill(const Polygon& shown, const Polygon& source, const SpritePtr& sprite, UvOf page) {
        // `shown` is where the polygon is drawn and `source` the same corners on the unfolded
        // page. They are matched by index, so both need the same length and order.
        if (shown.size() < 3) return;
        const Rect uv = SpriteUv(sprite.get());
        auto at = [&](size_t i) {
            const Vector2 p = page(source[i]);
            return Vector2{uv.x + p.x * uv.width, uv.y + p.y * uv.height};
        };
        // Five corners give the triangles 0-1-2, 0-2-3 and 0-3-4. Each goes out as a quad with its
        // last corner repeated. The fan relies on the polygon being convex.
        for (size_t i = 1; i + 1 < shown.size(); ++i) {
            const Vector2 local[4] = {shown[0], shown[i], shown[i + 1], shown[i + 1]};
            const Vector2 uvs[4] = {at(0), at(i), at(i + 1), at(i + 1)};
            ctx.AddQuad(m, local, uvs, sprite ? sprite->texture : nullptr, tint);
        }
    }

    // A shadow polygon whose darkness at each corner is `alpha(corner)`.
    template <class AlphaOf>
    void Shade(const Polygon& shown, const Polygon& source, AlphaOf alpha) {
        if (!ctx.list || shown.size() < 3) return;
        for (size_t i = 1; i + 1 < shown.size(); ++i) {
            const size_t idx[4] = {0, i, i + 1, i + 1};
            Quad q;
            std::array<Color, 4> colors;
            for (int k = 0; k < 4; ++k) {
                // These quads go straight to the list for the sake of their corner colours, so the
                // conversion to pixels is done here.
                q.corners[k] = ctx.ToPixels(m.MultiplyPoint3x4(Vector3(shown[idx[k]])));
                // Scaled by the tint's alpha so that shadows fade together with the book.
                colors[k] = Color{0, 0, 0, std::clamp(alpha(source[idx[k]]), 0.0f, 1.0f) * tint.a};
            }
            q.color = Color::white();
            q.cornerColors = colors;
            q.clip = ctx.clip;
            ctx.list->Add(std::move(q));
        }
    }
};

constexpr float kFoldShadow = 0.12f;  // of a page's width: shade on the uncovered page
constexpr float kBackShadow = 0.07f;  // and on the lifted page's back
constexpr float kStill = 0.5f;        // a corner this close to home draws the page flat

}  // namespace

// Slots outside the book give the background, so callers can ask for currentPage - 3 or + 2
// without checking the range.
SpritePtr Book::SlotSprite(int i) const {
    if (i < 0 || i >= int(bookPages.size())) return background;
    return bookPages[size_t(i)];
}

// Bounds in the book's local space, with the spine halfway: x = -400 and width 800 put it at 0.
// Without a RectTransform the default Geometry is returned.
Book::Geometry Book::Layout() const {
    Geometry g;
    const RectTransform* rt = rectTransform();
    if (!rt) return g;
    const Rect r = rt->rect();
    g.left = r.x, g.right = r.xMax(), g.spine = r.x + r.width / 2, g.bottom = r.y, g.top = r.yMax();
    return g;
}

Vector2 Book::Corner(bool rightPage) const {
    const Geometry g = Layout();
    return {rightPage ? g.right : g.left, g.bottom};
}

// A page is fixed at the spine: its corner stays within a page's width of the spine's foot and within
// the page's diagonal of the spine's head.
Vector2 Book::Reach(Vector2 p) const {
    const Geometry g = Layout();
    const Vector2 foot{g.spine, g.bottom}, head{g.spine, g.top};
    const float page = g.page(), diagonal = std::sqrt(page * page + (g.top - g.bottom) * (g.top - g.bottom));
    // The order matters. With the foot at (0, 0), the head at (0, 400) and a page 300 wide, (0,
    // -600) is first pulled to (0, -300), then to within 500 of the head, at (0, -100). The second
    // step does not push a point back out of the first circle.
    if (Vector2::Distance(p, foot) > page) p = foot + (p - foot).normalized() * page;
    if (Vector2::Distance(p, head) > diagonal) p = head + (p - head).normalized() * diagonal;
    return p;
}

// currentPage is the slot shown on the right and currentPage - 1 the one on the left, so there is
// nothing to turn once it reaches the page count. Calls during a turn are ignored.
void Book::DragRightPageToPoint(Vector3 point) {
    if (state_ != State::Idle || currentPage >= int(bookPages.size())) return;
    BeginTurn(true, {point.x, point.y});
}

void Book::DragLeftPageToPoint(Vector3 point) {
    if (state_ != State::Idle || currentPage <= 0) return;
    BeginTurn(false, {point.x, point.y});
}

void Book::BeginTurn(bool rightPage, Vector2 point) {
    // state_ is still Idle at this point, which makes FitClip use the full page.
    FitClip();  // over the whole right page before the text goes under it
    rightPage_ = rightPage;
    state_ = rightPage ? State::DraggingRight : State::DraggingLeft;
    if (rightPage) {
        // At currentPage 4 a right turn lifts slot 4, shows 5 on its back and uncovers 6. A left
        // turn lifts 3, shows 2 and uncovers 1.
        front_ = SlotSprite(currentPage), back_ = SlotSprite(currentPage + 1);
        RightNext = SlotSprite(currentPage + 2);
    } else {
        front_ = SlotSprite(currentPage - 1), back_ = SlotSprite(currentPage - 2);
        LeftNext = SlotSprite(currentPage - 3);
    }
    if (Transform* holder = pageTextHolder.Get(); holder && clippingImage.Get()) {
        holder->SetParent(clippingImage.Get(), true);
        holder->SetAsFirstSibling();
    }
    follow_ = Reach(point);
    // Run again now that state_ and follow_ describe the turn, and with the holder under the clip
    // so that its shift is made up for.
    FitClip();
}

void Book::UpdateBookRTLToPoint(Vector3 point) {
    if (state_ != State::DraggingRight) return;
    follow_ = Reach({point.x, point.y});
    FitClip();
}

void Book::UpdateBookLTRToPoint(Vector3 point) {
    if (state_ != State::DraggingLeft) return;
    follow_ = Reach({point.x, point.y});
    FitClip();
}

void Book::ReleasePage() {
    if (state_ != State::DraggingRight && state_ != State::DraggingLeft) return;
    const float spine = Layout().spine;
    // A corner exactly on the spine falls back, whichever page is turning.
    const bool goesOn = rightPage_ ? follow_.x < spine : follow_.x > spine;
    releaseFrom_ = follow_;
    // A turn that goes on ends at the opposite page's corner, one that falls back at its own.
    releaseTo_ = Corner(goesOn ? !rightPage_ : rightPage_);
    releaseTime_ = 0;
    textHidden_ = false;
    state_ = goesOn ? State::Finishing : State::FallingBack;
    // A one-shot request: it is used up here and completes the turn at once, even if the corner
    // was on its way back. Setting Finishing first keeps the nested CompleteTurnNow from calling
    // ReleasePage again.
    if (stopFlag) {
        stopFlag = false;
        state_ = State::Finishing;
        CompleteTurnNow();
    }
}

void Book::CompleteTurnNow() {
    if (state_ == State::DraggingRight || state_ == State::DraggingLeft) ReleasePage();
    // ReleasePage may already have ended the turn through stopFlag, leaving the state Idle;
    // returning here avoids ending it twice.
    if (state_ != State::Finishing && state_ != State::FallingBack) return;
    const bool completed = state_ == State::Finishing;
    // A turn cut short has not reached the hiding time in Update, so the text is hidden here.
    // textHidden_ limits this to once per turn.
    if (completed && !textHidden_)
        if (Graphic* text = pageText.Get()) text->color.a = 0;
    EndTurn(completed);
}

void Book::Update() {
    if (state_ != State::Finishing && state_ != State::FallingBack) return;
    releaseTime_ += Time::deltaTime();
    // Capped at 1 so that a long frame cannot carry the corner past its target.
    const float t = std::min(1.0f, releaseTime_ / kFinishSeconds);
    follow_ = Vector2::Lerp(releaseFrom_, releaseTo_, t);
    FitClip();
    if (state_ == State::Finishing && !textHidden_ && releaseTime_ >= kTextHideSeconds) {
        textHidden_ = true;
        if (Graphic* text = pageText.Get()) text->color.a = 0;
    }
    if (t >= 1) CompleteTurnNow();
}

// Goes Idle before FitClip so that the clip opens to the full right page again. After a completed
// turn the text holder stays under the clip; after a cancelled one it returns to the book, on top.
void Book::EndTurn(bool completed) {
    const int old = currentPage;
    state_ = State::Idle;
    front_.reset(), back_.reset();
    if (completed) currentPage += rightPage_ ? 2 : -2;
    RefreshSpread();
    if (!completed) {
        if (Transform* holder = pageTextHolder.Get()) {
            holder->SetParent(transform(), true);
            holder->SetAsLastSibling();
        }
    }
    FitClip();
    // Invoked last, so handlers see an idle book on its new spread. A right turn from 2 passes 6
    // while currentPage is 4.
    if (completed) OnFlip.Invoke(rightPage_ ? old + 4 : old - 4, true, true);
}

void Book::RefreshSpread() {
    LeftNext = SlotSprite(currentPage - 1);
    RightNext = SlotSprite(currentPage);
}

// Drops a turn in progress without invoking OnFlip. With no pages left, each slot resolves to the
// background.
void Book::Clear() {
    state_ = State::Idle;
    stopFlag = false;
    bookPages.clear();
    currentPage = 0;
    front_.reset(), back_.reset();
    LeftNext.reset(), RightNext.reset();
    if (Transform* holder = pageTextHolder.Get()) {
        holder->SetParent(transform(), true);
        holder->SetAsLastSibling();
    }
    FitClip();
}

// The clip keeps the right page's text off the lifted page: on a right page's turn up to where the
// page's back begins, on a left page's turn from where the incoming page ends.
void Book::FitClip() {
    RectTransform* clip = clippingImage.Get();
    if (!clip) return;
    const Geometry g = Layout();
    float x0 = g.spine, x1 = g.right;
    const bool turning = state_ != State::Idle;
    const Vector2 corner = Corner(rightPage_);
    if (turning && Vector2::Distance(corner, follow_) > kStill) {
        const Vector2 n = (corner - follow_).normalized();
        // The fold is the perpendicular bisector between the corner's home and follow_, so
        // mirroring the home corner lands on follow_. With the spine at 0 and the corner dragged
        // level from x = 400 to 200, d is 300.
        const float d = Vector2::Dot(n, (corner + follow_) / 2);
        const Polygon page =
            rightPage_ ? Box(g.spine, g.bottom, g.right, g.top) : Box(g.left, g.bottom, g.spine, g.top);
        Polygon lifted = ClipHalf(page, n, d, true);
        // Start values that leave the clip at full width if no part of the page is lifted.
        float lo = g.right, hi = g.spine;
        for (Vector2& p : lifted) {
            p = Reflect(p, n, d);
            lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        }
        // In that example the lifted strip 300..400 mirrors to 200..300, so the clip ends at 200.
        // On a left turn the clip keeps its full width until the mirrored page crosses the spine.
        if (rightPage_)
            x1 = std::clamp(lo, g.spine, g.right);
        else
            x0 = std::clamp(hi, g.spine, g.right);
    }
    clip->SetAnchorMin({0.5f, 0.5f});
    clip->SetAnchorMax({0.5f, 0.5f});
    clip->SetPivot({0, 0.5f});
    const float midX = (g.left + g.right) / 2;
    const float oldCentre = clip->pivot() == Vector2{0, 0.5f}
                                ? clip->anchoredPosition().x + clip->sizeDelta().x / 2
                                : clip->anchoredPosition().x;
    clip->SetSizeDelta({x1 - x0, g.top - g.bottom});
    clip->SetAnchoredPosition({x0 - midX, 0});
    // The text under the clip is placed from the clip's centre: it stays where it is as the clip narrows.
    if (auto* holder = dynamic_cast<RectTransform*>(pageTextHolder.Get());
        holder && holder->parent() == clip) {
        // Narrowing the clip from 0..400 to 0..200 moves its centre from 200 to 100. The shift of
        // -100 is subtracted, moving the text 100 the other way.
        const float shift = (x0 - midX + (x1 - x0) / 2) - oldCentre;
        holder->SetAnchoredPosition(holder->anchoredPosition() - Vector2{shift, 0});
    }
}

// Paints from back to front: the two resting pages, the part still lying flat, the shade on the
// uncovered page, the lifted back and its crease. Changing the order would hide layers.
void Book::Draw(UIDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Geometry g = Layout();
    const float page = g.page(), height = g.top - g.bottom;
    if (page <= 0 || height <= 0) return;
    const Matrix4x4 m = rt->localToWorldMatrix();
    Painter paint{ctx, m, DrawColor(ctx)};
    const Polygon leftBox = Box(g.left, g.bottom, g.spine, g.top),
                  rightBox = Box(g.spine, g.bottom, g.right, g.top);
    auto onLeft = [&](Vector2 p) { return Vector2{(p.x - g.left) / page, (p.y - g.bottom) / height}; };
    auto onRight = [&](Vector2 p) { return Vector2{(p.x - g.spine) / page, (p.y - g.bottom) / height}; };

    const SpritePtr left = LeftNext ? LeftNext : SlotSprite(currentPage - 1);
    const SpritePtr right = RightNext ? RightNext : SlotSprite(currentPage);
    paint.Fill(leftBox, leftBox, left, onLeft);
    paint.Fill(rightBox, rightBox, right, onRight);
    if (state_ == State::Idle) return;

    const Polygon& box = rightPage_ ? rightBox : leftBox;
    auto onPage = [&](Vector2 p) { return rightPage_ ? onRight(p) : onLeft(p); };
    // The back of a page is the facing page of the next spread, seen from the other side.
    auto onBack = [&](Vector2 p) {
        const Vector2 q = onPage(p);
        // Folding mirrors the page, so the picture is mirrored once more to read correctly. A
        // right page's outer edge, 1, samples 0, the left edge of the next left page.
        return Vector2{1 - q.x, q.y};
    };
    const Vector2 corner = Corner(rightPage_);
    // So near home the direction to the corner is unreliable, and normalising it would make the
    // fold jump. FitClip uses the same threshold.
    if (Vector2::Distance(corner, follow_) <= kStill) {
        paint.Fill(box, box, front_, onPage);
        return;
    }
    const Vector2 n = (corner - follow_).normalized();
    const float d = Vector2::Dot(n, (corner + follow_) / 2);

    const Polygon flat = ClipHalf(box, n, d, false);
    paint.Fill(flat, flat, front_, onPage);
    // Shade where the uncovered page meets the fold.
    const float fold = kFoldShadow * page, back = kBackShadow * page;
    // A strip along the fold, cut from the uncovered part. For a page 400 wide it is 48 across,
    // and the darkness falls from 0.45 at the fold to 0 at its far edge.
    const Polygon near = ClipHalf(ClipHalf(box, n, d, true), n, d + fold, false);
    paint.Shade(near, near, [&](Vector2 p) { return 0.45f * (1 - (Vector2::Dot(n, p) - d) / fold); });

    const Polygon lifted = ClipHalf(box, n, d, true);
    Polygon shown;
    // One mirrored point per lifted corner keeps the two lists matched by index, as Fill requires.
    for (Vector2 p : lifted) shown.push_back(Reflect(p, n, d));
    paint.Fill(shown, lifted, back_, onBack);
    // Measured on the unfolded page and then mirrored, so the shade follows the lifted back: 28
    // across for a page 400 wide, from 0.25 down to 0.
    const Polygon crease = ClipHalf(lifted, n, d + back, false);
    Polygon creaseShown;
    for (Vector2 p : crease) creaseShown.push_back(Reflect(p, n, d));
    paint.Shade(creaseShown, crease,
                [&](Vector2 p) { return 0.25f * (1 - (Vector2::Dot(n, p) - d) / back); });
}

// Converts to the local space that Layout uses. When it returns false, callers leave `out` unused.
bool Book::LocalPoint(const PointerEventData& e, Vector2& out) const {
    return ScreenPointToLocalPointInRectangle(rectTransform(), e.position, e.pressEventCamera.Get(), out);
}

void Book::OnPointerDown(PointerEventData& e) {
    Vector2 p;
    if (!interactable || state_ != State::Idle || !LocalPoint(e, p)) return;
    // A press on the spine itself counts as the right page. The drag calls do nothing when there
    // is no page to turn on that side.
    if (p.x >= Layout().spine)
        DragRightPageToPoint(Vector3(p));
    else
        DragLeftPageToPoint(Vector3(p));
}

void Book::OnDrag(PointerEventData& e) {
    Vector2 p;
    // If the pointer cannot be mapped, the corner stays where it last was.
    if (!interactable || !LocalPoint(e, p)) return;
    if (state_ == State::DraggingRight) UpdateBookRTLToPoint(Vector3(p));
    if (state_ == State::DraggingLeft) UpdateBookLTRToPoint(Vector3(p));
}

void Book::OnPointerUp(PointerEventData& e) {
    // ReleasePage ignores the call when no page is being dragged, so a plain click needs no check
    // here.
    if (interactable) ReleasePage();
}

}  // namespace engine
