/*
 * Shows two kinds of win popup. Win chains coroutines: ShowPopup starts ShowRoutine, which turns
 * the popup on and starts HideRoutine, and the caller's action is handed along until the hiding
 * part runs it last. Start must come first, because the celebration and glows are taken there and
 * are skipped while empty. WinPopUp slides in with a spoken line and reports one of two choices,
 * made by a button or by a timed call, through the stored type callback.
 */
#include "games/win.h"

#include <string>
#include <utility>

#include "engine/debug/debug.h"
#include "framework/audio/talker.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"

// [SECTION] Win -------------------------------------------------------------------------------------------

void Win::Start() {
    celebrateParticleEffect = particleManagr;
    engine::GameObject* shown = popup.Get();
    engine::Transform* holder =
        shown && shown->transform()->childCount() > 0 ? shown->transform()->GetChild(0) : nullptr;
    // With fewer than two children _glow stays empty, and SetGlows skips empty entries, so the
    // popup still runs without them.
    if (!holder || holder->childCount() < 2) {
        engine::Debug::LogWarning("Error::Win::Start:: the popup has no two glows; none will show");
        return;
    }
    for (int i = 0; i < 2; ++i) _glow[static_cast<size_t>(i)] = holder->GetChild(i)->gameObject();
}

void Win::ShowPopup(std::function<void()> a) {
    // The action is copied here, not moved, because the fallback below still needs it when no
    // routine starts.
    engine::RoutineHandle run = StartCoroutine(ShowRoutine(a), "ShowPopup");
    if (run) return;
    // An inactive popup object runs no routine; the caller's flow must not stop here.
    engine::Debug::LogError("Error::Win::ShowPopup:: the popup's object is inactive; skipped");
    if (a) a();
}

void Win::HidePopup(std::function<void()> callback) {
    StartCoroutine(HideRoutine(std::move(callback)), "HidePopup");
}

engine::Routine Win::ShowRoutine(std::function<void()> a) {
    if (engine::GameObject* shower = showerObject.Get()) shower->SetActive(true);
    co_await engine::Seconds{1.0f};
    if (engine::GameObject* shown = popup.Get()) shown->SetActive(true);
    // HideRoutine begins with a 2 second wait, so the glows and the celebration below are started
    // before it ends them.
    HidePopup(std::move(a));
    SetGlows(true);
    if (ICelebrate* celebrate = celebrateParticleEffect.Get()) celebrate->StartCelebration();
}

engine::Routine Win::HideRoutine(std::function<void()> callback) {
    co_await engine::Seconds{SHOW_TIME};
    if (ICelebrate* celebrate = celebrateParticleEffect.Get()) celebrate->EndCelebration();
    engine::Animator* anim = winpopup.Get();
    if (anim) anim->SetTrigger("Close");
    SetGlows(false);
    // The trigger acts at the next animator update: this is the state playing before the close.
    const float length = anim ? anim->GetCurrentAnimatorStateInfo(0).length : 0.0f;
    // If the state lasts 1 second the wait is 0.8, and the popup goes off 3.8 seconds after
    // ShowPopup was called.
    co_await engine::Seconds{length - 0.2f};
    if (engine::GameObject* shown = popup.Get()) shown->SetActive(false);
    if (engine::GameObject* shower = showerObject.Get()) shower->SetActive(false);
    if (callback) callback();
}

void Win::SetGlows(bool on) {
    for (const auto& glow : _glow)
        if (engine::GameObject* g = glow.Get()) g->SetActive(on);
}

// [SECTION] WinPopUp --------------------------------------------------------------------------------------

WinPopUp::WinPopUp() {
    // 10 / 255 is about 0.04 per channel, a near-black at 60 percent opacity.
    backgroundColor = engine::Color{10.0f / 255.0f, 10.0f / 255.0f, 10.0f / 255.0f, 0.6f};
}

void WinPopUp::Awake() {
    SlidePopup::Awake();
    *_Instance = this;
}

void WinPopUp::Start() {
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
    // It stays open across loads; an unloaded scene asks nothing of it.
    unloadedToken_ = engine::SceneManager::sceneUnloaded.Subscribe([](engine::Scene) {},
                                                                   engine::Ref<engine::Object>(this));
}

void WinPopUp::OnDestroy() {
    engine::SceneManager::sceneUnloaded.Unsubscribe(unloadedToken_);
    // A popup that woke later may hold the slot by now, and its entry must stay.
    if ((*_Instance).Get() == this) *_Instance = nullptr;
}

void WinPopUp::Open(std::function<void()> /*onClosed*/, IPanelManager* /*panelManager*/) {
    SetDecorations(true);
    engine::AudioClipPtr line;
    if (Talker* talker = InstanceOf<Talker>()) line = talker->PlayAndGetWinPopAudioClip();
    // Without a line the text is emptied, so the name of an earlier one does not stay on show.
    if (engine::Text* text = winText.Get()) text->text = line ? line->name() : std::string();
    SlidePopup::Open(nullptr);
}

void WinPopUp::OpenAndGetInput(std::function<void(ButtonClickType)> onChoice) {
    // Stored before opening, so a choice made as soon as the popup appears already has someone to
    // tell.
    type = std::move(onChoice);
    Open(nullptr, nullptr);
    // OnNext and OnRestart cancel this call by its name, so the string must stay the same in all
    // three places.
    Invoke("OnNext", haltTime, [this] { OnNext(); });
}

void WinPopUp::OnNext() {
    // A choice made before haltTime is the answer; the automatic one must not follow it.
    CancelInvoke("OnNext");
    if (type) type(ButtonClickType::OPTION1);
    Close();
}

void WinPopUp::OnRestart() {
    CancelInvoke("OnNext");
    if (type) type(ButtonClickType::OPTION2);
    Close();
}

engine::Routine WinPopUp::RunPopupDestroy() {
    // The slide popup's own closing runs as a routine of its own; this one waits for its end.
    engine::WaitRoutine closing{StartCoroutine(SlidePopup::RunPopupDestroy())};
    co_await closing;
    // Hidden after the wait, so the decorations stay on until the popup has finished closing.
    SetDecorations(false);
}

bool WinPopUp::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<WinPopUp> table{
        {"OnNext", &WinPopUp::OnNext},
        {"OnRestart", &WinPopUp::OnRestart},
    };
    // The slide popup gets the message when this table has not handled it.
    return table.Dispatch(*this, name, arg) || SlidePopup::HandleMessage(name, arg);
}

void WinPopUp::SetDecorations(bool on) {
    if (engine::GameObject* left = radicalLeft.Get()) left->SetActive(on);
    if (engine::GameObject* right = radicalRight.Get()) right->SetActive(on);
}
