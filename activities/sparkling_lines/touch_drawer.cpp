/*
 * Turns one press-and-hold of the pointer into one line object. Update starts the DrawLine routine
 * on a press and stops it on the release, then passes that release to the SparklingLine so the
 * burn can begin. The static isLineActiviate bridges both phases: it is set at the press and
 * blocks new presses, while the drawing handle tells whether points are still being added.
 */
#include "activities/sparkling_lines/touch_drawer.h"

#include "activities/sparkling_lines/sparking_asset_effect.h"
#include "activities/sparkling_lines/sparkling_line.h"
#include "engine/input/input.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"

using namespace engine;

void TouchDrawer::Start() {
    Invoke("DelayTime", kFirstLineDelay, [this] { DelayTime(); });
}

void TouchDrawer::DelayTime() {
    FirstStart = true;
}

void TouchDrawer::Update() {
    if (!FirstStart) return;
    if (Input::GetMouseButtonDown(0) && !EventSystem::IsPointerOverGameObject() && !*isLineActiviate) {
        *isLineActiviate = true;
        StartLine();
    }
    // The running check limits this to the drawing phase, because isLineActiviate alone is also
    // true during the burn.
    if (Input::GetMouseButtonUp(0) && *isLineActiviate && drawing.IsRunning()) {
        FinishLine();
        // The line may have been made this very frame and would never see this release itself.
        if (SparklingLine* line = line_.Get()) line->Released();
    }
}

void TouchDrawer::StartLine() {
    FinishLine();
    drawing = StartCoroutine(DrawLine(), "DrawLine");
}

void TouchDrawer::FinishLine() {
    if (drawing) StopCoroutine(drawing);
}

Routine TouchDrawer::DrawLine() {
    GameObject* templ = Fireline.Get();
    GameObject* go = templ ? Instantiate(templ, Vector3{0, 0, 0}, Quaternion::identity()) : nullptr;
    // Without a template the lock taken in Update is given back, or no later press could start a
    // line.
    if (!go) {
        *isLineActiviate = false;
        co_return;
    }
    go->SetActive(true);
    line_ = go->AddComponent<SparklingLine>();
    Ref<LineRenderer> renderer = go->GetComponent<LineRenderer>();
    if (!renderer) renderer = go->AddComponent<LineRenderer>();
    renderer->SetPositionCount(0);
    // Ends with the line when it goes (burnt, or the scene left).
    while (LineRenderer* r = renderer.Get()) {
        r->SetPositionCount(r->positionCount() + 1);
        r->SetPosition(r->positionCount() - 1,
                       SparkingAssetEffect::GetCurrentPlatformClickPosition(Camera::main()));
        co_await NextFrame{};
    }
}
