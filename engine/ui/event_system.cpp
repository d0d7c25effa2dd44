// The event system: raycasts over the root canvases' graphics and the primary pointer's notices.
//
// The pointer has touch semantics, also for the mouse: nothing happens while no button is held (no
// hover); enter comes with the press and when sliding onto an object while held, exit when sliding off
// and at the release. Every notice goes through Execute, which re-resolves its targets through Refs
// after each call, so a handler may destroy anything (itself included) or throw.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/world.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

constexpr float kClickSeriesSeconds = 0.3f;  // presses closer than this on one object count up clickCount
constexpr float kDefaultDragThreshold = 10.0f;

using Raycaster = std::function<void(Vector2, std::vector<RaycastResult>&)>;

struct PointerState {
    std::shared_ptr<PointerEventData> data;  // the current press's data; null while released
    Vector2 lastPosition;
    std::vector<Ref<GameObject>> hovered;  // got enter and no exit yet
    Ref<GameObject> lastPress;             // pointerPress of the previous press, for click series
    float lastPressTime = 0;
    int lastClickCount = 0;
};

struct State {
    std::vector<Raycaster> raycasters;
    Ref<EventSystem> current;
    PointerState pointer;
    long processedSerial = -1;  // input frame already processed (a second hook must not press twice)
    bool processing = false;
    bool warnedThreshold = false;
};

State& St() {
    static State s;
    return s;
}

const bool g_stateReset = [] {
    OnNewRun([] { St() = State{}; });
    return true;
}();

GameObject* Parent(const GameObject* go) {
    Transform* p = go ? go->transform()->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

bool ShouldSend(const Component* c) {
    return c && c->isActiveAndEnabled();
}

template <class I>
bool CanHandle(const GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (dynamic_cast<I*>(c) && ShouldSend(c)) return true;
    }
    return false;
}

/// The object itself or its nearest ancestor with an active, enabled handler of I.
template <class I>
GameObject* FindHandler(GameObject* go) {
    for (; go; go = Parent(go))
        if (CanHandle<I>(go)) return go;
    return nullptr;
}

/// Calls `method` on every active, enabled handler of I on `go`; true when there was one.
template <class I>
bool Execute(GameObject* go, PointerEventData& data, void (I::*method)(PointerEventData&), const char* step) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (size_t i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (dynamic_cast<I*>(c) && ShouldSend(c)) targets.emplace_back(c);
    }
    for (const auto& target : targets) {
        Component* c = target.Get();
        // An earlier handler may have disabled, deactivated or destroyed this one.
        if (!ShouldSend(c)) continue;
        data.used = false;
        try {
            (dynamic_cast<I*>(c)->*method)(data);
        } catch (...) {
            ReportStepException(target.Get(), step);
        }
    }
    return !targets.empty();
}

bool SendDown(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IPointerDownHandler::OnPointerDown, "OnPointerDown");
}
bool SendUp(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IPointerUpHandler::OnPointerUp, "OnPointerUp");
}
bool SendClick(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IPointerClickHandler::OnPointerClick, "OnPointerClick");
}
bool SendEnter(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IPointerEnterHandler::OnPointerEnter, "OnPointerEnter");
}
bool SendExit(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IPointerExitHandler::OnPointerExit, "OnPointerExit");
}
bool SendInitDrag(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IInitializePotentialDragHandler::OnInitializePotentialDrag,
                   "OnInitializePotentialDrag");
}
bool SendBeginDrag(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IBeginDragHandler::OnBeginDrag, "OnBeginDrag");
}
bool SendDrag(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IDragHandler::OnDrag, "OnDrag");
}
bool SendEndDrag(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IEndDragHandler::OnEndDrag, "OnEndDrag");
}
bool SendDrop(GameObject* go, PointerEventData& e) {
    return Execute(go, e, &IDropHandler::OnDrop, "OnDrop");
}

// Raycasts -------------------------------------------------------------------------------------------

/// Canvas groups (up to one with ignoreParentGroups) and masks between the graphic and the root.
bool PassesFilters(const Graphic* g, Vector2 screen, const Camera* camera) {
    bool ignoreGroups = false;
    for (const Transform* t = g->transform(); t; t = t->parent()) {
        const GameObject* go = t->gameObject();
        for (size_t i = 0; i < go->componentCount(); ++i) {
            Component* c = go->GetComponentAt(i);
            if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
                if (!group->enabled() || ignoreGroups) continue;
                if (!group->blocksRaycasts) return false;
                if (group->ignoreParentGroups) ignoreGroups = true;
            } else if (auto* mask = dynamic_cast<Mask*>(c)) {
                // A masked-out part of a scroll list must not take presses.
                auto* rect = dynamic_cast<const RectTransform*>(t);
                if (mask->enabled() && rect && !RectangleContainsScreenPoint(rect, screen, camera))
                    return false;
            }
        }
    }
    return true;
}

bool GraphicHit(const Graphic* g, Vector2 screen, const Camera* camera) {
    if (!g->raycastTarget || g->gameObject()->IsPendingDestroy()) return false;
    const RectTransform* rect = g->rectTransform();
    if (!rect || !RectangleContainsScreenPoint(rect, screen, camera)) return false;
    return g->IsRaycastLocationValid(screen, camera) && PassesFilters(g, screen, camera);
}

struct CanvasWalk {
    Vector2 screen;
    Camera* camera = nullptr;
    int sortingOrder = 0;
    int depth = 0;  // draw index of the next graphic
    std::vector<RaycastResult> hits;

    void Visit(const Transform* t, bool isRoot) {
        const GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        if (!isRoot) {
            // A disabled nested canvas draws nothing, so nothing under it is hit.
            if (const Canvas* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) return;
        }
        for (size_t i = 0; i < go->componentCount(); ++i) {
            auto* g = dynamic_cast<Graphic*>(go->GetComponentAt(i));
            if (!g || !g->enabled()) continue;
            const int d = depth++;
            if (GraphicHit(g, screen, camera))
                hits.push_back({const_cast<GameObject*>(go), g, camera, sortingOrder, d});
        }
        for (const Transform* child : t->children()) Visit(child, false);
    }
};

/// Graphic hits, topmost first: root canvases last drawn first, then within one canvas last drawn first.
void RaycastGraphics(Vector2 screen, std::vector<RaycastResult>& out) {
    std::vector<Canvas*> canvases = Canvas::RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        CanvasWalk walk;
        walk.screen = screen;
        walk.camera = canvas->eventCamera();
        walk.sortingOrder = canvas->sortingOrder;
        // A world canvas without a camera is not drawn, so it takes no hits either.
        if (canvas->renderMode == RenderMode::WorldSpace && !walk.camera) continue;
        walk.Visit(canvas->transform(), true);
        out.insert(out.end(), walk.hits.rbegin(), walk.hits.rend());
    }
}

// Pointer --------------------------------------------------------------------------------------------

GameObject* CommonAncestor(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = Parent(x))
        for (GameObject* y = b; y; y = Parent(y))
            if (x == y) return x;
    return nullptr;
}

std::vector<Ref<GameObject>> ChainBelow(GameObject* from, GameObject* stop) {
    std::vector<Ref<GameObject>> chain;
    for (GameObject* t = from; t && t != stop; t = Parent(t)) chain.emplace_back(t);
    return chain;
}

/// Moves pointerEnter to `target`: exit for the old object and its ancestors up to the common one,
/// enter for the new one and its ancestors up to there. A null target exits everything entered.
void MoveEnter(PointerState& p, PointerEventData& e, GameObject* target, Camera* camera) {
    if (!target || !e.pointerEnter) {
        std::vector<Ref<GameObject>> left;
        left.swap(p.hovered);
        for (const auto& h : left) SendExit(h.Get(), e);
        if (!target) {
            e.pointerEnter = nullptr;
            return;
        }
    }
    if (e.pointerEnter == target) return;
    GameObject* old = e.pointerEnter.Get();
    GameObject* common = CommonAncestor(old, target);
    std::vector<Ref<GameObject>> exits = ChainBelow(old, common);
    std::vector<Ref<GameObject>> enters = ChainBelow(target, common);
    for (const auto& x : exits) {
        SendExit(x.Get(), e);
        std::erase(p.hovered, x);
    }
    e.pointerEnter = target;
    e.enterEventCamera = camera;
    for (const auto& n : enters) {
        if (!n) continue;
        SendEnter(n.Get(), e);
        p.hovered.push_back(n);
    }
}

RaycastResult TopHit(Vector2 screen) {
    std::vector<RaycastResult> hits = EventSystem::RaycastAll(screen);
    return hits.empty() ? RaycastResult{} : hits.front();
}

void Press(PointerState& p, Vector2 position) {
    auto data = std::make_shared<PointerEventData>();
    p.data = data;
    p.lastPosition = position;
    PointerEventData& e = *data;
    e.position = position;
    e.pressPosition = position;
    const RaycastResult top = TopHit(position);
    GameObject* hit = top.gameObject.Get();
    e.pointerCurrentRaycast = hit;
    e.pressEventCamera = top.camera;
    e.rawPointerPress = hit;
    GameObject* pressed = FindHandler<IPointerDownHandler>(hit);
    if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
    e.pointerPress = pressed;
    e.pointerDrag = FindHandler<IDragHandler>(hit);
    e.eligibleForClick = true;

    const float now = Time::unscaledTime();
    const bool series = pressed && p.lastPress == pressed && now - p.lastPressTime < kClickSeriesSeconds;
    e.clickCount = series ? p.lastClickCount + 1 : 1;
    e.clickTime = now;
    p.lastPress = pressed;
    p.lastPressTime = now;
    p.lastClickCount = e.clickCount;

    Ref<GameObject> downTarget = FindHandler<IPointerDownHandler>(hit);
    MoveEnter(p, e, hit, top.camera.Get());
    SendDown(downTarget.Get(), e);
    SendInitDrag(e.pointerDrag.Get(), e);
}

void Hold(PointerState& p, Vector2 position, float threshold) {
    std::shared_ptr<PointerEventData> data = p.data;
    PointerEventData& e = *data;
    e.delta = position - p.lastPosition;
    e.position = position;
    p.lastPosition = position;
    const RaycastResult top = TopHit(position);
    e.pointerCurrentRaycast = top.gameObject;
    MoveEnter(p, e, top.gameObject.Get(), top.camera.Get());

    if (!e.pointerDrag || e.delta.sqrMagnitude() <= 0.0f) return;
    if (!e.dragging && (position - e.pressPosition).sqrMagnitude() >= threshold * threshold) {
        e.dragging = true;
        e.eligibleForClick = false;
        SendBeginDrag(e.pointerDrag.Get(), e);
        // The drag took the press over (a button inside a scroll view): it lets go now.
        if (e.pointerPress && e.pointerPress != e.pointerDrag) {
            Ref<GameObject> released = e.pointerPress;
            SendUp(released.Get(), e);
            e.pointerPress = nullptr;
            e.rawPointerPress = nullptr;
        }
    }
    if (e.dragging) SendDrag(e.pointerDrag.Get(), e);
}

void Release(PointerState& p, Vector2 position, bool canceled) {
    std::shared_ptr<PointerEventData> data = p.data;
    PointerEventData& e = *data;
    e.delta = position - p.lastPosition;
    e.position = position;
    p.lastPosition = position;
    const RaycastResult top = TopHit(position);
    Ref<GameObject> hit = top.gameObject;
    e.pointerCurrentRaycast = hit;

    SendUp(e.pointerPress.Get(), e);
    if (!canceled && e.eligibleForClick && e.pointerPress &&
        e.pointerPress == FindHandler<IPointerClickHandler>(hit.Get()))
        SendClick(e.pointerPress.Get(), e);
    if (e.dragging && e.pointerDrag) {
        if (!canceled) SendDrop(FindHandler<IDropHandler>(hit.Get()), e);
        SendEndDrag(e.pointerDrag.Get(), e);
    }
    e.eligibleForClick = false;
    e.dragging = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerDrag = nullptr;
    MoveEnter(p, e, nullptr, nullptr);
    p.data.reset();
}

/// Lets go of a press without up, click or drag notices (the event system was switched off).
void Abandon(PointerState& p) {
    std::shared_ptr<PointerEventData> data = p.data;
    MoveEnter(p, *data, nullptr, nullptr);
    p.data.reset();
}

/// The scene's event system; null when there is none. Sets `blocked` when every one is off.
EventSystem* ActiveSystem(bool& blocked) {
    State& s = St();
    blocked = false;
    if (EventSystem* c = s.current.Get(); ShouldSend(c)) return c;
    std::vector<EventSystem*> all = FindObjectsOfType<EventSystem>(true);
    for (EventSystem* c : all)
        if (ShouldSend(c)) {
            s.current = c;
            return c;
        }
    blocked = !all.empty();
    return nullptr;
}

float DragThreshold(const EventSystem* system) {
    if (!system) return kDefaultDragThreshold;
    if (system->dragThreshold >= 0.0f) return system->dragThreshold;
    State& s = St();
    if (!s.warnedThreshold) {
        s.warnedThreshold = true;
        Debug::LogWarning("EventSystem: dragThreshold " + std::to_string(system->dragThreshold) +
                          " is negative; using 0");
    }
    return 0.0f;
}

/// True when finger 0 was taken away by the system this frame rather than lifted.
bool PrimaryCanceled() {
    for (const Touch& t : Input::touches())
        if (t.fingerId == 0) return t.phase == TouchPhase::Canceled;
    return false;
}

}  // namespace

EventSystem* EventSystem::current() {
    if (!World::current) return nullptr;
    State& s = St();
    if (EventSystem* c = s.current.Get(); c && !c->IsPendingDestroy()) return c;
    if (auto* found = FindObjectOfType<EventSystem>(true)) {
        s.current = found;
        return found;
    }
    if (Engine* engine = Engine::Current(); engine && engine->IsQuitting()) return nullptr;
    GameObject* go = GameObject::Create("EventSystem");
    DontDestroyOnLoad(go);
    s.current = go->AddComponent<EventSystem>();
    return s.current.Get();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screen) {
    std::vector<RaycastResult> out;
    if (!World::current) return out;
    RaycastGraphics(screen, out);
    // A raycaster may register another; index access survives that.
    State& s = St();
    for (size_t i = 0; i < s.raycasters.size(); ++i) {
        Raycaster raycaster = s.raycasters[i];
        try {
            raycaster(screen, out);
        } catch (...) {
            ReportStepException(nullptr, "EventSystem raycaster");
        }
    }
    return out;
}

bool EventSystem::IsPointerOverGameObject() {
    if (!World::current) return false;
    std::vector<RaycastResult> hits;
    RaycastGraphics(Vector2(Input::mousePosition()), hits);
    return !hits.empty();
}

void EventSystem::AddRaycaster(
    std::function<void(Vector2 screen, std::vector<RaycastResult>& out)> raycaster) {
    if (!raycaster) {
        Debug::LogError("EventSystem::AddRaycaster: empty raycaster ignored");
        return;
    }
    St().raycasters.push_back(std::move(raycaster));
}

void EventSystem::Process() {
    State& s = St();
    if (!World::current || s.processing || s.processedSerial == Input::FrameSerial()) return;
    s.processedSerial = Input::FrameSerial();
    PointerState& p = s.pointer;
    const bool down = Input::GetMouseButtonDown(0);
    if (!down && !p.data) return;  // no hover: nothing to do between presses
    s.processing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{s.processing};

    bool blocked = false;
    const EventSystem* system = ActiveSystem(blocked);
    if (blocked) {
        if (p.data) Abandon(p);
        return;
    }
    const float threshold = DragThreshold(system);
    const Vector2 position = Vector2(Input::mousePosition());
    const bool up = Input::GetMouseButtonUp(0);
    const bool held = Input::GetMouseButton(0);
    if (down) {
        // A press whose release never came (input reset) ends before the new one.
        if (p.data) Release(p, p.lastPosition, true);
        Press(p, position);
    } else if (held && !up) {
        Hold(p, position, threshold);
    }
    if (p.data && (up || !held)) Release(p, position, !up || PrimaryCanceled());
}

}  // namespace engine
