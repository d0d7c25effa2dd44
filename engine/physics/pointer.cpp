// Pointer notices on colliders (OnMouseDown and friends), the event system's collider raycaster, and the
// frame hooks.
#include <string>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

// Both objects are held through Ref and looked up again at each send, so one destroyed while the
// finger is down just stops getting notices. The pressed object stays fixed during a hold, while
// the entered one follows the pointer.
struct PointerState {
    Ref<GameObject> pressed;  // got OnMouseDown; gets drag and up
    Ref<GameObject> entered;  // got OnMouseEnter; gets exit
    int installedRun = 0;
};
RunValue<PointerState> g_pointer;

// The object a collider's pointer notices go to: its rigidbody's when it has one.
GameObject* TargetOf(Collider2D* c) {
    if (!c) return nullptr;
    Rigidbody2D* rb = c->attachedRigidbody();
    return rb && rb->gameObject() ? rb->gameObject() : c->gameObject();
}

// Keeps the nearest-first order of OverlapPointAll. Without a camera the result is empty, which
// callers treat like a pointer over empty space.
std::vector<Collider2D*> CollidersUnder(Vector2 screen, Camera* cam) {
    if (!cam || !cam->transform()) return {};
    Vector3 w = cam->ScreenToWorldPoint(Vector3(screen.x, screen.y, 0));
    // Clears bit 2 (value 4) whatever the camera shows: a culling mask of 7 becomes 3, leaving
    // layers 0 and 1.
    int mask = static_cast<int>(cam->cullingMask) & ~(1 << Physics2D::IgnoreRaycastLayer);
    return Physics2D::OverlapPointAll({w.x, w.y}, mask);
}

GameObject* HitUnder(Vector2 screen) {
    auto hits = CollidersUnder(screen, Physics2D::pointerCamera());
    return hits.empty() ? nullptr : TargetOf(hits.front());
}

// The order must match the names table in Send, which is indexed by the enum value.
enum class MouseNotice { Down, Drag, Up, UpAsButton, Enter, Exit };

void Send(const Ref<GameObject>& target, MouseNotice kind) {
    static const char* const names[] = {"OnMouseDown",       "OnMouseDrag",  "OnMouseUp",
                                        "OnMouseUpAsButton", "OnMouseEnter", "OnMouseExit"};
    GameObject* go = target.Get();
    if (!go || !go->activeInHierarchy() || go->IsPendingDestroy()) return;
    std::vector<Ref<Component>> comps;
    // The list is taken before any handler runs, because a handler may add or destroy components.
    // Index 0 is left out and gets no notice.
    for (size_t i = 1; i < go->componentCount(); ++i) comps.emplace_back(go->GetComponentAt(i));
    for (auto& r : comps) {
        Component* c = r.Get();
        // Tested again for each component, since an earlier handler in this loop may have disabled
        // or destroyed it, or deactivated the whole object.
        if (!c || c->IsPendingDestroy() || !c->enabled() || !go->activeInHierarchy()) continue;
        SafeStep(c, names[static_cast<int>(kind)], [&] {
            switch (kind) {
                case MouseNotice::Down:
                    c->OnMouseDown();
                    break;
                case MouseNotice::Drag:
                    c->OnMouseDrag();
                    break;
                case MouseNotice::Up:
                    c->OnMouseUp();
                    break;
                case MouseNotice::UpAsButton:
                    c->OnMouseUpAsButton();
                    break;
                case MouseNotice::Enter:
                    c->OnMouseEnter();
                    break;
                case MouseNotice::Exit:
                    c->OnMouseExit();
                    break;
            }
        });
    }
}

}  // namespace

// A press and release reported in the same frame run both the down and the up block: Down, Enter,
// UpAsButton, Up, Exit, with no Drag.
void Physics2D::ProcessPointer() {
    PointerState& st = g_pointer;
    const bool down = Input::GetMouseButtonDown(0);
    const bool up = Input::GetMouseButtonUp(0);
    const bool held = Input::GetMouseButton(0);
    const Vector3 mouse = Input::mousePosition();
    const Vector2 screen{mouse.x, mouse.y};

    if (down) {
        Ref<GameObject> hit = HitUnder(screen);
        st.pressed = hit;
        st.entered = hit;
        Send(hit, MouseNotice::Down);
        Send(hit, MouseNotice::Enter);
    } else if (held && !up) {
        // Drag goes out before the hit test, so when a handler moves the object, the test already
        // sees its new place.
        Send(st.pressed, MouseNotice::Drag);
        Ref<GameObject> hit = HitUnder(screen);
        if (!(hit == st.entered)) {
            Ref<GameObject> left = st.entered;
            // Updated before the notices go out, so the state is current while handlers run.
            // Sliding from an object onto empty space sends Exit alone, as Send drops the null
            // target.
            st.entered = hit;
            Send(left, MouseNotice::Exit);
            Send(hit, MouseNotice::Enter);
        }
    } else if (!held && !up) {
        // The finger went away without a release (input reset): forget it quietly.
        st.pressed = nullptr;
        st.entered = nullptr;
    }
    if (up) {
        Ref<GameObject> hit = HitUnder(screen);
        Ref<GameObject> pressed = st.pressed, entered = st.entered;
        st.pressed = nullptr;
        st.entered = nullptr;
        // Pressing A and releasing over B gives A only Up. The hit was found before these notices,
        // so nothing their handlers move changes the outcome.
        if (pressed.Get() && hit == pressed) Send(pressed, MouseNotice::UpAsButton);
        Send(pressed, MouseNotice::Up);
        Send(entered, MouseNotice::Exit);
    }
}

void InstallPhysics(Engine& engine) {
    PointerState& st = g_pointer;
    const int run = RunCount();
    // Without this check a second call would add the hooks again and step physics twice per fixed
    // step.
    if (st.installedRun == run) return;
    st.installedRun = run;
    engine.AddPhaseHook(FramePhase::FixedStep, [] { Physics2D::Step(Time::fixedDeltaTime()); });
    engine.AddPhaseHook(FramePhase::EventSystem, [] { Physics2D::ProcessPointer(); });
    // Collider hits for the UI's event system, after its graphics. A raycaster kept from an earlier run
    // stays silent.
    EventSystem::AddRaycaster([run](Vector2 screen, std::vector<RaycastResult>& out) {
        if (RunCount() != run) return;
        Camera* cam = Physics2D::pointerCamera();
        // The nearest collider gets depth 0, the next 1. Two colliders on one rigidbody give two
        // results with the same gameObject.
        int depth = 0;
        for (Collider2D* c : CollidersUnder(screen, cam)) {
            GameObject* target = TargetOf(c);
            if (!target) continue;
            RaycastResult r;
            r.gameObject = target;
            r.camera = cam;
            r.depth = depth++;
            out.push_back(r);
        }
    });
}

}  // namespace engine
