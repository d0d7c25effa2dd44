/*
 * Burns a finished line from its first point to the place where the finger lifted. Released starts
 * getpointlines, which stores the points in reverse, and BurnLine then walks them with the spark
 * and hands over to the controller's firework. TouchDrawer's isLineActiviate stays true
 * throughout, and is cleared by the firework or, when there is nothing to burn, by getpointlines.
 */
#include "activities/sparkling_lines/sparkling_line.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "activities/sparkling_lines/sparking_asset_effect.h"
#include "activities/sparkling_lines/touch_drawer.h"
#include "engine/audio/audio.h"
#include "engine/debug/debug.h"
#include "engine/input/input.h"

using namespace engine;

namespace {
/// Where the spark waits between burns, out of view.
constexpr Vector3 kParked{0, -400, 0};
}  // namespace

void SparklingLine::Start() {
    Begin();
}

// Called from both Start and Released, whichever comes first. The guard keeps a second call from
// choosing a new colour or emptying the collected points.
void SparklingLine::Begin() {
    if (begun_) return;
    begun_ = true;
    myPoints.clear();
    lineRenderer = GetComponent<LineRenderer>();
    SparklingAsset = FindObjectOfType<SparkingAssetEffect>();
    SparkingAssetEffect* fx = SparklingAsset.Get();
    if (fx && fx->brightEffect) burningParticle = fx->brightEffect->GetComponent<ParticleSystem>();
    if (LineRenderer* r = lineRenderer.Get(); r && fx) {
        const Color c = fx->RandomTrailColor();
        r->startColor = c;
        r->endColor = c;
    }
}

void SparklingLine::Update() {
    if (Input::GetMouseButtonUp(0) && *TouchDrawer::isLineActiviate) Released();
}

void SparklingLine::Released() {
    // Guards against a second burn, since both Update and an outside caller can report the same
    // release.
    if (released_ || !*TouchDrawer::isLineActiviate) return;
    Begin();
    if (SparkingAssetEffect* fx = SparklingAsset.Get(); fx && fx->isBackHome) return;
    released_ = true;
    StartCoroutine(getpointlines(), "getpointlines");
}

Routine SparklingLine::getpointlines() {
    bool burning = false;
    try {
        LineRenderer* r = lineRenderer.Get();
        if (!r) throw std::runtime_error("no line renderer");
        // A renderer drops points from its end when its count shrinks, so the order is reversed to
        // let the line vanish from where it began. Points A, B, C become C, B, A, and lastPos is
        // C, the place of the firework.
        for (int i = r->positionCount() - 1; i >= 0; --i) myPoints.push_back(r->GetPosition(i));
        r->SetPositions(myPoints);
        if (!myPoints.empty()) {
            lastPos = myPoints.front();
            StartCoroutine(BurnLine(), "BurnLine");
            burning = true;
        }
    } catch (const std::exception& e) {
        // A missing renderer ends here and then takes the same way out as an empty line.
        Debug::LogWarning(std::string("SparklingLine::getpointlines:: ") + e.what());
    }
    if (!burning) {
        // Nothing to burn: the line goes so that the next one can be drawn.
        *TouchDrawer::isLineActiviate = false;
        Destroy(gameObject());
    }
    co_await NextFrame{};
}

Routine SparklingLine::BurnLine() {
    Ref<SparkingAssetEffect> fx = SparklingAsset;
    if (SparkingAssetEffect* f = fx.Get()) {
        if (AudioSource* s = f->asource.Get()) {
            s->clip = f->wooshClip;
            s->loop = true;
            s->Play();
        }
        if (ParticleSystem* ps = burningParticle.Get()) {
            // A separate draw, so the spark's colour can differ from the line's.
            ps->startColor = f->RandomTrailColor();
            ps->Play();
        }
    }
    // With C, B, A stored, i = 2 puts the spark on A and cuts the line to C, B; i = 1 moves it to
    // B and leaves C; i = 0 reaches C and leaves nothing. The burn takes one kStepSeconds per
    // point.
    for (int i = int(myPoints.size()) - 1; i >= 0; --i) {
        if (SparkingAssetEffect* f = fx.Get()) f->DrawBrightEffect(myPoints[size_t(i)]);
        // std::min keeps the count from growing, which would add points that were never drawn.
        if (LineRenderer* r = lineRenderer.Get()) r->SetPositionCount(std::min(i, r->positionCount()));
        co_await Seconds{kStepSeconds};
    }
    if (SparkingAssetEffect* f = fx.Get()) {
        // The spark is shared by all lines, so it is moved out of view before this line goes.
        if (GameObject* spark = f->brightEffect.Get()) spark->transform()->SetPosition(kParked);
        f->FinalSparkling(lastPos);
    }
    Destroy(gameObject(), kDestroyDelay);
}
