// Tweens of UI values (fades, colours, anchored positions, fill), and the graphic's cross-fade.
#include "engine/debug/debug.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

// A tween of one value of `c`, ending silently once `c` is gone.
template <class C, class V, class Get, class Set>
TweenRef Of(C* c, const char* what, V end, float duration, Get get, Set set) {
    // With no component there is nothing to read or write, so both functions go in empty, and the
    // error names the failing tween through `what`.
    if (!c) {
        Debug::LogError(std::string("UITweens::") + what + ": no component");
        return Tweens::To(std::function<V()>{}, std::function<void(V)>{}, end, duration);
    }
    // Both functions hold a Ref instead of the raw pointer, because a tween can outlive its
    // component. Each call looks the component up again: once it is gone, the getter yields V{}
    // and the setter does nothing.
    Ref<C> ref(c);
    return Tweens::To(std::function<V()>([ref, get] {
                          C* p = ref.Get();
                          return p ? get(*p) : V{};
                      }),
                      std::function<void(V)>([ref, set](V v) {
                          if (C* p = ref.Get()) set(*p, v);
                      }),
                      end, duration, Ref<Object>(c));
}

}  // namespace

// The id is built from the instance ID, so each graphic's cross-fade can be found and killed
// without touching other tweens.
void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    std::string id = "engine.ui.CrossFadeAlpha." + std::to_string(GetInstanceID());
    // Written as a negated test so that a NaN duration also takes the immediate path. The kill
    // comes before the write, or a cross-fade still running could overwrite the new alpha.
    if (!(duration > 0)) {
        Tweens::Kill(id);
        color.a = alpha;
        return;
    }
    UITweens::Fade(this, alpha, duration)->SetEase(Ease::Linear)->SetUpdate(ignoreTimeScale)->SetId(id);
}

TweenRef UITweens::Fade(CanvasGroup* group, float end, float duration) {
    return Of(
        group, "Fade", end, duration, [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float v) { g.alpha = v; });
}

// Writes only the alpha channel, so a change made to red, green or blue during the fade survives.
TweenRef UITweens::Fade(Graphic* graphic, float end, float duration) {
    return Of(
        graphic, "Fade", end, duration, [](Graphic& g) { return g.color.a; },
        [](Graphic& g, float v) { g.color.a = v; });
}

// Writes all four channels, alpha included, so it competes with a Fade running on the same
// graphic.
TweenRef UITweens::ColorTo(Graphic* graphic, Color end, float duration) {
    return Of(
        graphic, "ColorTo", end, duration, [](Graphic& g) { return g.color; },
        [](Graphic& g, Color v) { g.color = v; });
}

TweenRef UITweens::AnchorPos(RectTransform* rect, Vector2 end, float duration) {
    return Of(
        rect, "AnchorPos", end, duration, [](RectTransform& r) { return r.anchoredPosition(); },
        [](RectTransform& r, Vector2 v) { r.SetAnchoredPosition(v); });
}

TweenRef UITweens::AnchorPosX(RectTransform* rect, float end, float duration) {
    return Of(
        rect, "AnchorPosX", end, duration, [](RectTransform& r) { return r.anchoredPosition().x; },
        [](RectTransform& r, float v) {
            // Reads y afresh at each step instead of keeping the starting value, so an AnchorPosY
            // tween can run on the same rect at the same time.
            r.SetAnchoredPosition({v, r.anchoredPosition().y});
        });
}

TweenRef UITweens::AnchorPosY(RectTransform* rect, float end, float duration) {
    return Of(
        rect, "AnchorPosY", end, duration, [](RectTransform& r) { return r.anchoredPosition().y; },
        [](RectTransform& r, float v) {
            // The mirror of AnchorPosX: x is read afresh, so moves along both axes combine.
            r.SetAnchoredPosition({r.anchoredPosition().x, v});
        });
}

TweenRef UITweens::SizeDelta(RectTransform* rect, Vector2 end, float duration) {
    return Of(
        rect, "SizeDelta", end, duration, [](RectTransform& r) { return r.sizeDelta(); },
        [](RectTransform& r, Vector2 v) { r.SetSizeDelta(v); });
}

TweenRef UITweens::FillAmount(Image* image, float end, float duration) {
    return Of(
        image, "FillAmount", end, duration, [](Image& i) { return i.fillAmount; },
        [](Image& i, float v) { i.fillAmount = v; });
}

}  // namespace engine
