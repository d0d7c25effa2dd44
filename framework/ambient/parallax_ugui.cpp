/*
 * Moves the children of each layer along one axis and puts a child back once its whole extent has
 * passed the edge it is heading for. Start records the edges and the child lists once, and Update
 * relies on them, so children added later do not move. Within a layer all children move first and
 * are tested afterwards; Reposition then measures the child again and picks its new centre.
 */
#include "framework/ambient/parallax_ugui.h"

#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "framework/helpers/component_extensions.h"

namespace {

using engine::Vector2;
using engine::Vector3;

/// Centre and half size of `t` in its parent's local units.
void Extent(const engine::Transform* t, Vector2& center, Vector2& half) {
    const Vector3 p = t->localPosition();
    const Vector3 s = t->localScale();
    center = {p.x, p.y};
    // Anything that is not a RectTransform counts as a point, gone as soon as its position reaches
    // the edge.
    half = {0, 0};
    if (const auto* rect = dynamic_cast<const engine::RectTransform*>(t)) {
        const engine::Rect r = rect->rect();
        // The rect is relative to the pivot, so its centre is scaled and added to the position. At
        // x 10, with the pivot on the left edge, width 100 and scale 2, the centre is 10 + 50 x 2
        // = 110 and the half width 100.
        center += Vector2{r.center().x * s.x, r.center().y * s.y};
        half = {r.width * s.x / 2, r.height * s.y / 2};
    }
}

}  // namespace

void ParallaxUGUI::Start() {
    auto* rect = dynamic_cast<engine::RectTransform*>(transform());
    if (!rect) {
        engine::Debug::LogError("Error::ParallaxUGUI::Start:: " + name() +
                                " is not a rectangle; nothing moves");
        // Update tests this flag first, so it never works with edges that were not filled in.
        StartParallax = false;
        return;
    }
    const engine::Rect r = rect->rect();
    ScreenBounds.center = {r.center().x, r.center().y, 0};
    ScreenBounds.extents = {r.width / 2, r.height / 2, 0};
    for (ParallaxElement& layer : Layers) {
        const float c = layer.isHorizontal ? ScreenBounds.center.x : ScreenBounds.center.y;
        const float e = layer.isHorizontal ? ScreenBounds.extents.x : ScreenBounds.extents.y;
        layer.MinEdge = c - e;
        layer.MaxEdge = c + e;
        layer.ScreenRect = rect;
        // Emptied first, so a child already listed is not moved twice a frame.
        layer.ObjectsInLayer.clear();
        if (engine::Transform* root = layer.Layer.Get())
            for (engine::GameObject* child : ComponentExtensions::GetFirstLevelChildren(root->gameObject()))
                layer.ObjectsInLayer.emplace_back(child);
    }
}

void ParallaxUGUI::Update() {
    if (!StartParallax) return;
    for (const ParallaxElement& layer : Layers) {
        const float d = layer.SpeedRatio * engine::Time::deltaTime() * Speed;
        const Vector3 step = layer.isHorizontal ? Vector3{d, 0, 0} : Vector3{0, d, 0};
        for (const engine::Ref<engine::GameObject>& ref : layer.ObjectsInLayer)
            if (engine::GameObject* go = ref.Get()) {
                engine::Transform* t = go->transform();
                t->SetLocalPosition(t->localPosition() + step);
            }
        // The index is tested before it is decremented, so the unsigned counter ends cleanly after
        // 0: three children are visited as 2, 1, 0.
        for (size_t i = layer.ObjectsInLayer.size(); i-- > 0;) {
            engine::GameObject* go = layer.ObjectsInLayer[i].Get();
            if (!go) continue;
            Vector2 c, e;
            Extent(go->transform(), c, e);
            const float ca = layer.isHorizontal ? c.x : c.y;
            const float ea = layer.isHorizontal ? e.x : e.y;
            // The trailing side decides: with MaxEdge 400 and half size 50, a child moving right
            // is gone at centre 450. A ratio of 0 matches neither case.
            const bool gone = (layer.SpeedRatio > 0 && ca - ea >= layer.MaxEdge) ||
                              (layer.SpeedRatio < 0 && ca + ea <= layer.MinEdge);
            if (gone) Reposition(layer, go->transform());
        }
    }
}

void ParallaxUGUI::Reposition(const ParallaxElement& layer, engine::Transform* t) const {
    Vector2 c, e;
    Extent(t, c, e);
    const bool forward = layer.SpeedRatio > 0;
    Vector2 to = c;
    if (layer.RepositionMode == RepositionMode::InfiniteScroll) {
        const float edge = forward ? layer.MinEdge - (layer.isHorizontal ? e.x : e.y)
                                   : layer.MaxEdge + (layer.isHorizontal ? e.x : e.y);
        (layer.isHorizontal ? to.x : to.y) = edge;
    } else {
        engine::RectTransform* screen = layer.ScreenRect.Get();
        const engine::Rect r = screen ? screen->rect() : engine::Rect{};
        const float left = r.xMin(), right = r.xMax(), bottom = r.yMin(), top = r.yMax();
        const float w = r.width, h = r.height;
        if (layer.isHorizontal) {
            // Keeps the whole child inside a strip one rectangle wide beyond the edge. With edges
            // at -400 and 400 and half width 50, a child moving right gets a centre between -1150
            // and -450.
            to.x = forward ? engine::Random::Range(layer.MinEdge - w + e.x, layer.MinEdge - e.x)
                           : engine::Random::Range(layer.MaxEdge + e.x, layer.MaxEdge + w - e.x);
            to.y = engine::Random::Range(bottom + e.y, top - e.y);
        } else {
            to.x = engine::Random::Range(left + e.x, right - e.x);
            to.y = forward ? engine::Random::Range(layer.MinEdge - e.y, layer.MinEdge - h - e.y)
                           : engine::Random::Range(top + e.y, top + h - 2 * e.y);
        }
    }
    // Move the centre there; the depth stays.
    const Vector3 p = t->localPosition();
    // The shift is added to the position because the position is the pivot, which may lie off the
    // centre.
    t->SetLocalPosition({p.x + (to.x - c.x), p.y + (to.y - c.y), p.z});
}
