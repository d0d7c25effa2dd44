/*
 * Shows and hides a panel by fading its canvas group, and reports when it enters or leaves the
 * canvas. ActivatePanel turns input on only once the fade has finished, whereas DeactivatePanel
 * turns it off at once. The two fades carry separate ids, so starting one the slow way can kill
 * the other before its completion runs. IsVisible is shared: the fade completions set it, and so
 * does CheckVisibility, which also calls the visibility hooks on this panel and its cached
 * children.
 */
#include "framework/panels/ui_panel.h"

#include <algorithm>

#include "engine/debug/debug.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/component_extensions.h"

using namespace engine;

// The cached reference is filled on first use or by the setter; the other accessors follow the
// same pattern.
CanvasGroup* UIPanel::GetCanvasGroup() {
    if (!canvasGroup_) canvasGroup_ = gameObject()->GetOrAddComponent<CanvasGroup>();
    return canvasGroup_.Get();
}

RectTransform* UIPanel::GetRectTransform() {
    if (!rectTransform_) rectTransform_ = dynamic_cast<RectTransform*>(transform());
    return rectTransform_.Get();
}

Canvas* UIPanel::GetCanvas() {
    if (!canvas_) {
        GameObject* root = transform()->root()->gameObject();
        Canvas* c = root->GetComponent<Canvas>();
        if (!c) c = root->GetComponentInChildren<Canvas>(true);
        canvas_ = c;
    }
    return canvas_.Get();
}

RectTransform* UIPanel::GetParentRectTransform() {
    if (!parentRect_) {
        if (Canvas* c = GetCanvas()) parentRect_ = dynamic_cast<RectTransform*>(c->transform());
    }
    return parentRect_.Get();
}

Toggle* UIPanel::GetToggle() {
    if (!isToggle) return nullptr;
    if (!toggle_) toggle_ = gameObject()->GetOrAddComponent<Toggle>();
    return toggle_.Get();
}

Button* UIPanel::GetButton() {
    if (!isButton) return nullptr;
    if (!button_) button_ = gameObject()->GetOrAddComponent<Button>();
    return button_.Get();
}

// The instance id keeps the tweens of different panels apart: panel 42 uses "42Activate" and
// "42Deactivate", so killing one leaves other panels' fades running.
std::string UIPanel::ActivateId() const {
    return std::to_string(GetInstanceID()) + "Activate";
}
std::string UIPanel::DeactivateId() const {
    return std::to_string(GetInstanceID()) + "Deactivate";
}

void UIPanel::Awake() {
    if (isActiveOnStart) {
        ActivatePanel();
    } else {
        // Alpha goes to 0 first so that the panel is not seen before it hides. The hide then runs
        // its normal course, so a CallBackOnPanelDeactivate set by the time it completes is
        // invoked for this initial hide too.
        GetCanvasGroup()->alpha = 0;
        DeactivatePanel(false);
    }
    Ref<UIPanel> self(this);
    for (auto& b : BackButtons) {
        if (!b) continue;
        // Click handlers added before this panel wakes are dropped here; others must be added
        // afterwards.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (UIPanel* p = self.Get()) p->PressBack();
        });
    }
    // Starting values for IsMoving and HasAlphaChanged, so their first calls compare with the
    // state at wake-up.
    if (Transform* t = transform()) lastPosition_ = t->position();
    lastAlpha_ = GetCanvasGroup()->alpha;
}

TweenRef UIPanel::ShowAnimation() {
    return UITweens::Fade(GetCanvasGroup(), 1.0f, FadeInTime)->SetId(ActivateId());
}

TweenRef UIPanel::HideAnimation() {
    return UITweens::Fade(GetCanvasGroup(), 0.0f, FadeOutTime)->SetId(DeactivateId());
}

void UIPanel::ActivateControl() {
    CanvasGroup* g = GetCanvasGroup();
    g->interactable = true;
    g->blocksRaycasts = true;
    IsPanelActive = true;
}

void UIPanel::DeactivateControl() {
    CanvasGroup* g = GetCanvasGroup();
    g->interactable = false;
    g->blocksRaycasts = false;
    IsPanelActive = false;
    if (DisableObjectOnActivation) ComponentExtensions::Deactivate(gameObject());
}

// Descends only through children that are panels themselves. With panel A holding a plain object
// that holds panel C, C is not cached for A.
void UIPanel::CacheBelow(Transform* t) {
    for (Transform* child : t->children()) {
        if (UIPanel* p = child->gameObject()->GetComponent<UIPanel>()) {
            ChildUIPanelCache.emplace_back(p);
            CacheBelow(child);
        }
    }
}

// Code that changes the panels below must set isDirty again, or the old list stays in use.
void UIPanel::CacheUIPanels() {
    if (!isDirty) return;
    ChildUIPanelCache.clear();
    CacheBelow(transform());
    isDirty = false;
}

void UIPanel::ActivatePanel() {
    ComponentExtensions::Activate(gameObject());
    CacheUIPanels();
    // A hide still in progress would otherwise complete later and mark the shown panel invisible.
    Tweens::Kill(DeactivateId());
    Ref<UIPanel> self(this);
    ShowAnimation()->OnComplete([self] {
        if (UIPanel* p = self.Get()) {
            p->IsVisible = true;
            p->ActivateControl();
        }
    });
}

void UIPanel::DeactivatePanel(bool quick) {
    CacheUIPanels();
    DeactivateControl();
    if (quick) {
        Debug::Log(" UIPanel --- DeactivatePanel - quick is TRUE ------------------------------>>>>>>>");
        GetCanvasGroup()->alpha = 0;
        // The callback runs before IsVisible is cleared, in the slow path as well.
        if (CallBackOnPanelDeactivate) CallBackOnPanelDeactivate();
        IsVisible = false;
        return;
    }
    Debug::Log(" UIPanel --- DeactivatePanel - quick is FAlSE ------------------------------>>>>>>>");
    Tweens::Kill(ActivateId());
    Ref<UIPanel> self(this);
    // The tween starts from the current alpha in the next tween phase; alpha is already 0 by then, so the
    // panel vanishes now and the tween only times the completion.
    HideAnimation()->OnComplete([self] {
        if (UIPanel* p = self.Get()) {
            if (p->CallBackOnPanelDeactivate) p->CallBackOnPanelDeactivate();
            p->IsVisible = false;
        }
    });
    GetCanvasGroup()->alpha = 0;
}

void UIPanel::PlaySwooshSound() {
    if (OtherAudioSources* a = OtherAudioSources::Instance->Get()) a->PlaySwooshClick();
}

bool UIPanel::IsAlphaOn() {
    return GetCanvasGroup()->alpha > 0;
}

void UIPanel::Update() {
    if (CheckForVisiblity) CheckVisibility();
}

void UIPanel::CheckVisibility() {
    RectTransform* self = GetRectTransform();
    RectTransform* parent = GetParentRectTransform();
    // Without both rectangles nothing can be compared, so the last known state stands.
    if (!self || !parent) return;
    Vector3 corners[4];
    self->GetWorldCorners(corners);
    // Bounds in the canvas rectangle's own space.
    Vector3 first = parent->InverseTransformPoint(corners[0]);
    float minX = first.x, maxX = first.x, minY = first.y, maxY = first.y;
    for (const Vector3& w : corners) {
        Vector3 c = parent->InverseTransformPoint(w);
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    Rect r = parent->rect();
    // Strict comparisons: with a canvas edge at 960, a panel whose left side is at 960 still
    // counts as inside, and at 961 it is outside.
    bool outside = maxX < r.xMin() || minX > r.xMax() || maxY < r.yMin() || minY > r.yMax();
    bool onScreen = !outside && IsAlphaOn();
    // Hooks run only on a change of state. Children take over this panel's result without a bounds
    // test of their own, and are notified before it.
    if (onScreen && !IsVisible) {
        IsVisible = true;
        CacheUIPanels();
        for (auto& c : ChildUIPanelCache)
            if (UIPanel* p = c.Get()) {
                p->IsVisible = true;
                p->OnVisible();
            }
        OnVisible();
    } else if (!onScreen && IsVisible) {
        IsVisible = false;
        CacheUIPanels();
        for (auto& c : ChildUIPanelCache)
            if (UIPanel* p = c.Get()) {
                p->IsVisible = false;
                p->OnInvisible();
            }
        OnInvisible();
    }
}

// The threshold equals a move of 0.00001 units. Each call resets the reference position, so slower
// drift never adds up, and a second call in the same frame reports no movement.
bool UIPanel::IsMoving() {
    Vector3 p = transform()->position();
    Vector3 d{p.x - lastPosition_.x, p.y - lastPosition_.y, p.z - lastPosition_.z};
    lastPosition_ = p;
    return d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f;
}

// An exact comparison, so the smallest fade step counts as a change; as in IsMoving, asking also
// resets the reference.
bool UIPanel::HasAlphaChanged() {
    float a = GetCanvasGroup()->alpha;
    bool changed = a != lastAlpha_;
    lastAlpha_ = a;
    return changed;
}
