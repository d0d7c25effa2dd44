/*
 * Draws the straight segments between dots by polling the pointer each frame. A press on a valid
 * dot makes a two-point line from dot currLines to the pointer, holding drags its free end, and a
 * link reported through the manager's onTouch pins that end and starts the next segment. A release
 * without a link throws the loose segment away. currLines must already count the new link when
 * onTouch is seen here, because ConnectLine ends the old segment at that dot and MakeLine starts
 * the next one from it.
 */
#include "games/joindots/making_lines.h"

#include <string>

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "games/joindots/join_dots_activity_manager.h"
#include "games/joindots/puzzle_object.h"

using engine::Vector3;

namespace {

// Looked up on each use and may be null, in which case Update does nothing.
JoinDotsActivityManager* Manager() {
    return (*JoinDotsActivityManager::Instance).Get();
}

}  // namespace

void MakingLines::Awake() {
    Instance = engine::Ref<MakingLines>(this);
}

void MakingLines::Start() {
    // The texture is set on the material that createLine gives to the segments, so one random pick
    // styles the whole drawing.
    if (mat && !matTexture.empty())
        mat->SetMainTexture(
            matTexture[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(matTexture.size())))]);
    LinesHolder = engine::GameObject::Create("LinesHolder");
}

void MakingLines::OnDestroy() {
    // The holder is created without a parent, so it would not go along with this component.
    engine::Destroy(LinesHolder);
}

void MakingLines::Update() {
    JoinDotsActivityManager* manager = Manager();
    if (!manager) return;
    if (engine::Input::GetMouseButtonDown(0) && manager->linkPossible && manager->onDots) {
        engine::Debug::Log("MakingLines: a segment starts");
        MakeLine();
    } else if (engine::Input::GetMouseButtonUp(0) && line) {
        if (!manager->onTouch) {
            RemoveLine();
        } else {
            // onTouch is a one-time signal: it is cleared as it is used, or the next frame would
            // pin a segment that has reached no dot.
            manager->onTouch = false;
            ConnectLine();
        }
    } else if (engine::Input::GetMouseButton(0) && line) {
        if (manager->onTouch) {
            manager->onTouch = false;
            ConnectLine();
            // During a drag the next segment starts in the same frame, so the line goes on from
            // the linked dot without lifting the finger. After the closing link MakeLine creates
            // nothing, as currLines has reached the dot count.
            MakeLine();
        }
        DragLine();
    }
}

Vector3 MakingLines::PointerWorld() {
    const Vector3 screen = engine::Input::mousePosition();
    engine::Camera* camera = engine::Camera::main();
    Vector3 world = camera ? camera->ScreenToWorldPoint(screen) : screen;
    world.z = 0;
    return world;
}

// `out` is written only on success. A dot at (1, 2) gives (1, 2.25, 0) with the lift of 0.25.
bool MakingLines::DotPoint(int i, Vector3& out) const {
    const PuzzleObject* puzzle = Puzzle.Get();
    if (!puzzle || i < 0 || i >= static_cast<int>(puzzle->DotsToConnect.size())) return false;
    const engine::Vector2 p = puzzle->DotsToConnect[static_cast<size_t>(i)];
    out = {p.x, p.y + kLift, 0};
    return true;
}

void MakingLines::MakeLine() {
    const Vector3 screen = engine::Input::mousePosition();
    mouseScreen = {screen.x, screen.y};
    mousePos = screen;
    const int n = Puzzle ? static_cast<int>(Puzzle->DotsToConnect.size()) : 0;
    // An existing segment is reused and just repositioned below. The bound stops at n segments:
    // with 4 dots, currLines 0 to 3 each start one, the last being the closing one.
    if (!line && currLines < n) createLine(mousePos);
    mousePos = PointerWorld();
    engine::LineRenderer* segment = line.Get();
    if (!segment) return;
    Vector3 from;
    if (DotPoint(currLines, from)) segment->SetPosition(0, from);
    segment->SetPosition(1, mousePos);
}

// The position argument is unused; MakeLine sets both ends right after the call.
void MakingLines::createLine(Vector3) {
    // The holder went with a solved or rebuilt drawing.
    if (!LinesHolder) LinesHolder = engine::GameObject::Create("LinesHolder");
    engine::GameObject* go = engine::GameObject::Create("Line" + std::to_string(currLines));
    go->transform()->SetParent(LinesHolder->transform(), false);
    auto* renderer = go->AddComponent<engine::LineRenderer>();
    renderer->material = mat;
    renderer->SetPositionCount(2);
    renderer->startWidth = kWidth;
    renderer->endWidth = kWidth;
    renderer->useWorldSpace = true;
    renderer->textureMode = engine::LineTextureMode::Tile;
    line = renderer;
}

void MakingLines::ConnectLine() {
    mousePos = PointerWorld();
    if (JoinDotsActivityManager* manager = Manager()) manager->onDots = false;
    engine::LineRenderer* segment = line.Get();
    // The child count includes the segment being pinned. With 4 dots, the first link has k = 1 and
    // ends at dot currLines; the closing one has k = 4, where currLines is past the last dot, so
    // it ends at dot 0.
    const int k = LinesHolder ? LinesHolder->transform()->childCount() : 0;
    const int n = Puzzle ? static_cast<int>(Puzzle->DotsToConnect.size()) : 0;
    Vector3 to;
    if (segment && k < n && DotPoint(currLines, to)) segment->SetPosition(1, to);
    if (segment && k == n && DotPoint(0, to)) segment->SetPosition(1, to);  // the closing segment
    // Forgets the pinned segment without destroying it, so later drags no longer move it and
    // MakeLine can create another.
    line = nullptr;
}

void MakingLines::RemoveLine() {
    engine::GameObject* holder = LinesHolder.Get();
    if (!holder || currLines < 0 || currLines >= holder->transform()->childCount()) return;
    // Pinned segments are children 0 to currLines - 1, so the loose one sits at currLines: after
    // two links it is child 2. If no loose segment exists, the check above returns.
    engine::Destroy(holder->transform()->GetChild(currLines)->gameObject());
}

void MakingLines::DragLine() {
    mousePos = PointerWorld();
    if (engine::LineRenderer* segment = line.Get()) segment->SetPosition(1, mousePos);
}

// Collapses the segment to zero length on the current dot, so that a press shows no line towards
// the pointer until a drag moves its end.
void MakingLines::OnclickLine() {
    MakeLine();
    engine::LineRenderer* segment = line.Get();
    Vector3 at;
    if (!segment || !DotPoint(currLines, at)) return;
    segment->SetPosition(0, at);
    segment->SetPosition(1, at);
}

void MakingLines::DeleteAllLines() {
    engine::Destroy(LinesHolder);
    // The handles are cleared at once, so createLine makes a fresh holder instead of adding to the
    // one being destroyed.
    LinesHolder = nullptr;
    line = nullptr;
}
