/*
 * Keeps the trail as viewport points and mirrors them into a polyline. While the manager's
 * linkPossible is set, Update appends pointer positions and _tLineCounts counts those added since
 * the last link. A link resets that count, which makes the points so far permanent. At a release
 * the manager first raises OnReleaseCleanUp, which cuts the counted points, and then OnMouseUp,
 * which ends the trail on the last linked dot. That order matters, since JoinLast resets the count
 * the cut depends on.
 */
#include "games/joindots/draw_line.h"

#include <cmath>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "games/joindots/dot.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "games/joindots/join_dots_navigation.h"
#include "games/joindots/puzzle_object.h"

using engine::Vector2;
using engine::Vector3;

namespace {

JoinDotsActivityManager* Manager() {
    return (*JoinDotsActivityManager::Instance).Get();
}

}  // namespace

void DrawLine::Start() {
    Instance = engine::Ref<DrawLine>(this);
    _lineRenderer = GetComponent<engine::UIPolyline>();
    StartCoroutine(RefreshDrawingBoard(), "RefreshDrawingBoard");
}

engine::Routine DrawLine::RefreshDrawingBoard() {
    co_await engine::EndOfFrame{};
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    engine::Canvas* canvas = engine::Canvas::FindRootCanvas(gameObject());
    auto* root = canvas ? dynamic_cast<engine::RectTransform*>(canvas->transform()) : nullptr;
    if (rect && root) rect->SetSizeDelta(root->rect().size());
    if (engine::UIPolyline* polyline = _lineRenderer.Get()) polyline->points.clear();
}

void DrawLine::OnEnable() {
    const engine::Ref<engine::Object> owner(this);
    // The order of the tokens must match the indices used in OnDisable.
    _tokens = {
        JoinDotsActivityManager::OnClickOnDots.Subscribe([this](Vector3 p) { AddPoint(p); }, owner),
        JoinDotsActivityManager::OnMouseUp.Subscribe([this] { JoinLast(); }, owner),
        JoinDotsActivityManager::OnReleaseCleanUp.Subscribe([this] { ClearTempPoints(); }, owner),
        PuzzleObject::OnDotLinked.Subscribe([this](Dot* dot) { InitTempLineCounter(dot); }, owner),
    };
}

void DrawLine::OnDisable() {
    // The events are static and outlive this component, so it has to leave them; the size test
    // covers a call without subscriptions.
    if (_tokens.size() == 4) {
        JoinDotsActivityManager::OnClickOnDots.Unsubscribe(_tokens[0]);
        JoinDotsActivityManager::OnMouseUp.Unsubscribe(_tokens[1]);
        JoinDotsActivityManager::OnReleaseCleanUp.Unsubscribe(_tokens[2]);
        PuzzleObject::OnDotLinked.Unsubscribe(_tokens[3]);
    }
    _tokens.clear();
}

void DrawLine::Update() {
    const Vector3 p = engine::Input::mousePosition();
    const Vector3 d = p - _lastPos;
    // _lastPos starts absurdly far away, so the first Update passes this test whatever the pointer
    // position.
    if (std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= threshold) return;
    _lastPos = {p.x, p.y, 0};
    JoinDotsActivityManager* manager = Manager();
    if (manager && manager->linkPossible) AddPoint(p);
}

void DrawLine::AddPoint(Vector3 position) {
    engine::Camera* camera = engine::Camera::main();
    _linePoints.push_back(camera ? camera->ScreenToViewportPoint(position) : position);
    UpdateLine();
    ++_tLineCounts;
}

Vector2 DrawLine::ToLocal(Vector3 viewport) const {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect) return {viewport.x, viewport.y};
    const engine::Rect r = rect->rect();
    // Viewport 0 to 1 is spread over the rectangle: with xMin -400 and width 800, x 0.75 becomes
    // 200.
    return {r.xMin() + viewport.x * r.width, r.yMin() + viewport.y * r.height};
}

void DrawLine::UpdateLine() {
    engine::UIPolyline* polyline = _lineRenderer.Get();
    if (!polyline) return;
    polyline->lineThickness = Thickness;
    polyline->points.reserve(_linePoints.size());
    // _lineCount is how many points have been converted already, so just the new ones are
    // appended.
    for (size_t i = static_cast<size_t>(_lineCount); i < _linePoints.size(); ++i)
        polyline->points.push_back(ToLocal(_linePoints[i]));
    _lineCount = static_cast<int>(_linePoints.size());
}

void DrawLine::InitTempLineCounter(Dot* lastDot) {
    _lastDot = lastDot;
    _tLineCounts = 0;
}

void DrawLine::ClearTempPoints() {
    engine::UIPolyline* polyline = _lineRenderer.Get();
    if (!polyline || polyline->points.size() < 2) return;
    std::vector<Vector2>& points = polyline->points;
    // With 10 points of which 3 are temporary, indices 9, 8 and 7 go and 7 points stay. Going
    // downwards keeps the lower indices valid while erasing.
    const int c = static_cast<int>(points.size());
    // Walks down from the newest; the first point of the drawing always stays.
    for (int i = c - 1; i >= c - _tLineCounts && i >= 0; --i) {
        if (points.size() <= 1) break;
        if (i < static_cast<int>(points.size())) points.erase(points.begin() + i);
        if (i < static_cast<int>(_linePoints.size())) _linePoints.erase(_linePoints.begin() + i);
    }
    // Must follow the erasing; a stale higher count would make UpdateLine skip the next points.
    _lineCount = static_cast<int>(_linePoints.size());
    engine::Debug::Log("clear");
}

void DrawLine::JoinLast() {
    Dot* dot = _lastDot.Get();
    PuzzleObject* puzzle = Puzzle.Get();
    // Without a link since the last release _lastDot is null, and no point is added.
    if (dot && puzzle && puzzle->DotContainer) {
        const Vector3 world =
            puzzle->DotContainer->TransformPoint({dot->OrigPosition.x, dot->OrigPosition.y, 0});
        engine::Camera* camera = engine::Camera::main();
        // The dot's place goes through screen pixels because AddPoint expects them and converts to
        // viewport itself.
        AddPoint(camera ? camera->WorldToScreenPoint(world) : world);
        engine::Debug::Log("join last " + dot->name());
    }
    // AddPoint has just counted the joining point as temporary; clearing the count afterwards
    // keeps it from being cut at the next release.
    _tLineCounts = 0;
    _lastDot = nullptr;
    // Every release lets the previous-puzzle arrow work again, whatever the press did.
    JoinDotsActivityManager* manager = Manager();
    if (JoinDotsNavigation* nav = manager ? manager->PuzzleNavigation.Get() : nullptr)
        nav->AllowNavigation = true;
}
