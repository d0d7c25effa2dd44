/*
 * Moves a panel in and out of view by its rectangle offsets while routines time the animation,
 * background fade and sounds. Awake must run first to record the rectangle, animators and parent
 * manager and to put the panel in its hidden state. Open and Close then each start a virtual
 * routine, which lets derived popups replace the timing or destroy themselves at the end.
 */
#include "framework/popups/slide_popup.h"

#include <string>

#include "engine/debug/debug.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"

namespace {
OtherAudioSources* Effects() {
    return InstanceOf<OtherAudioSources>();
}
}  // namespace

void SlidePopup::Awake() {
    rectTransform = dynamic_cast<engine::RectTransform*>(transform());
    animators.clear();
    // Animators are collected with inactive ones included, as the body's object may be inactive
    // already and is hidden in the next step.
    for (engine::Animator* a : GetComponentsInChildren<engine::Animator>(true)) animators.emplace_back(a);
    ShowAnimatorObject(false);
    SetBackgroundEnabled(false);
    engine::Transform* parent = transform()->parent();
    // Only the direct parent is searched; a manager higher up is not found, and the popup then
    // opens without one.
    panelManager = parent ? parent->gameObject()->GetComponent<IPanelManager>() : nullptr;
}

void SlidePopup::Open(std::function<void()> onClosedAction, IPanelManager* /*manager*/) {
    onClosed = std::move(onClosedAction);
    // An open popup is on screen: a slide-out still running from a close just before must not carry
    // the popup away again.
    StopCoroutine("RunPopupDestroy");
    IPanelManager* manager = panelManager.Get();
    engine::Debug::Log(std::string("SlidePopup::Open no panel manager ") + (manager ? "False" : "True"));
    if (manager) {
        manager->ShowPanel(gameObject());
        engine::Ref<SlidePopup> self(this);
        manager->AddHide(
            [self] {
                if (SlidePopup* p = self.Get()) p->Close();
            },
            engine::Ref<engine::Object>(this));
    }
    // PopupOpen is virtual, so a derived popup's own opening routine runs here.
    StartCoroutine(PopupOpen(), "PopupOpen");
}

engine::Routine SlidePopup::PopupOpen() {
    transform()->SetAsLastSibling();
    ShowAnimatorObject(true);
    if (engine::Image* bg = m_background.Get()) {
        bg->SetEnabled(true);
        // Alpha is cleared as soon as the image is enabled, so the background does not appear at
        // its old strength during the 0.5 s before the fade starts.
        bg->color = engine::Color{bg->color.r, bg->color.g, bg->color.b, 0.0f};
    }
    SetOffsets({0, 0});
    // Rebinding comes after the body's object is shown and before "Open" is played, so each
    // opening starts from the animators' initial state.
    for (const auto& a : animators)
        if (engine::Animator* anim = a.Get()) anim->Rebind();
    co_await engine::Seconds{0.5f};
    if (engine::Animator* anim = animator.Get()) anim->Play("Open");
    AnimateBackground();
    if (OtherAudioSources* fx = Effects()) fx->PlayPlopIn();
}

void SlidePopup::Close() {
    if (engine::Animator* anim = animator.Get())
        if (anim->GetCurrentAnimatorStateInfo(0).IsName("Open")) anim->Play("Close");
    RemoveBackground();
    StartCoroutine(RunPopupDestroy(), "RunPopupDestroy");
    // Called while the slide-out is still waiting, so the popup may still be on screen when the
    // action runs.
    if (onClosed) onClosed();
}

engine::Routine SlidePopup::RunPopupDestroy() {
    if (OtherAudioSources* fx = Effects()) fx->PlayCloseButtonClick();
    // The 0.3 s wait outlasts the 0.2 s background fade started by Close, so the image has faded
    // out before it is disabled.
    co_await engine::Seconds{0.3f};
    SetOffsets({OFF_SCREEN_X, 0});
    SetBackgroundEnabled(false);
    ShowAnimatorObject(false);
}

void SlidePopup::AnimateBackground() {
    engine::Image* bg = m_background.Get();
    if (!bg) return;
    bg->color = engine::Color{backgroundColor.r, backgroundColor.g, backgroundColor.b, 0.0f};
    bg->CrossFadeAlpha(backgroundColor.a, 0.4f, true);
}

void SlidePopup::RemoveBackground() {
    if (engine::Image* bg = m_background.Get()) bg->CrossFadeAlpha(0.0f, 0.2f, true);
}

bool SlidePopup::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    // The call through the member pointer is virtual, so the message runs a derived popup's Close,
    // including its guard or extra action.
    static const MessageTable<SlidePopup> table{
        {"Close", &SlidePopup::Close},
    };
    return table.Dispatch(*this, name, arg);
}

void SlidePopup::SetOffsets(engine::Vector2 offset) {
    if (engine::RectTransform* rt = rectTransform.Get()) {
        // Equal offsets on both corners move the rectangle without changing its size: {3200, 0}
        // shifts it 3200 units right, and {0, 0} brings it back onto its anchors.
        rt->SetOffsetMin(offset);
        rt->SetOffsetMax(offset);
    }
}

void SlidePopup::ShowAnimatorObject(bool show) {
    engine::Animator* anim = animator.Get();
    // An animator on the popup's own object is left active, as hiding that object would hide the
    // whole popup along with it.
    if (!anim || anim->gameObject() == gameObject()) return;
    anim->gameObject()->SetActive(show);
}

void SlidePopup::SetBackgroundEnabled(bool on) {
    if (engine::Image* bg = m_background.Get()) bg->SetEnabled(on);
}
