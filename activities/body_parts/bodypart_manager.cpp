/*
 * Runs the body puzzle's round from its opening punch to its restart. Start plays the body's sound
 * and reveals the options once the punch ends. When the places report themselves filled,
 * BodypartComplete raises a flag that Update consumes to start the win sequence: punch, delay,
 * popup, interstitial and finally NewGo. NewGo restores the places, options and body images, so
 * the same objects serve round after round.
 */
#include "activities/body_parts/bodypart_manager.h"

#include "activities/body_parts/dragbodyparts.h"
#include "activities/body_parts/objectrevils.h"
#include "engine/core/events.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "services/ads/norv_ads_handler.h"
#include "services/analytics/analytics_script.h"

using Assets::NorvAds::NorvAdsHandler;

namespace {

/// An empty place in the engine's 0..255 channel values: grey at alpha 0, so it shows nothing.
const engine::Color kEmptyPlace = engine::Color32(147, 147, 147, 0);

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (engine::GameObject* g = go.Get()) g->SetActive(on);
}

// The particle system must sit on the given object itself; when either is absent nothing plays.
void PlayEffect(const engine::Ref<engine::GameObject>& go) {
    if (engine::GameObject* g = go.Get())
        if (auto* ps = g->GetComponent<engine::ParticleSystem>()) ps->Play();
}

// Scales all three axes by the same amount and returns the tween, so that callers can chain their
// next step to its end.
engine::TweenRef Punch(engine::GameObject* body, float seconds) {
    constexpr float p = BodypartManager::PUNCH;
    return engine::Tweens::PunchScale(body->transform(), {p, p, p}, seconds, 2, 0.5f);
}

}  // namespace

void BodypartManager::Start() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->SetHome();
    _winPanel = GetComponent<IWin>();
    coin = GetComponent<ICoin>();
    // A drag cut short by leaving the scene must not keep the next visit's highlights off.
    *Dragbodyparts::isbodytext = false;
    PlayBody();
    if (engine::GameObject* body = bodystructure.Get()) {
        const engine::Ref<BodypartManager> self(this);
        // The options and the helper hand wait for the punch to finish; without a body there is no
        // punch, and this step does not run.
        Punch(body, START_PUNCH_SECONDS)->OnComplete(engine::Guard(self, [this] {
            SetShown(optionPanel, true);
            if (CanvasHelper* hand = TutHand.Get()) {
                hand->gameObject()->SetActive(true);
                hand->ShowHelper(true);
            }
        }));
    }
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "bodypart");
    NorvAdsHandler::TryShowBanner();
}

void BodypartManager::PlayBody() {
    if (engine::GameObject* body = bodystructure.Get())
        if (auto* source = body->GetComponent<engine::AudioSource>()) source->Play();
}

engine::Vector3 BodypartManager::GetCurrentPlatformClickPosition(engine::Camera* camera) const {
    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (!camera) return {pointer.x, pointer.y, 0};
    // Depth from the camera to the plane z = 0: a camera at z = -10 gives 10. Without a camera,
    // the method above returns raw screen pixels instead.
    const float distance = -camera->transform()->position().z;
    engine::Vector3 at = camera->ScreenToWorldPoint({pointer.x, pointer.y, distance});
    at.z = 0;
    return at;
}

void BodypartManager::DrawBrightEffect(engine::Vector3 position) {
    if (engine::Transform* effect = dragEffect.Get()) effect->SetPosition(position);
}

void BodypartManager::Update() {
    if (engine::Transform* effect = dragEffect.Get()) {
        DrawBrightEffect(GetCurrentPlatformClickPosition(engine::Camera::main()));
        if (auto* ps = effect->gameObject()->GetComponent<engine::ParticleSystem>()) {
            if (engine::Input::GetMouseButtonDown(0)) ps->Play();
            if (engine::Input::GetMouseButtonUp(0)) ps->Stop();
        }
    }
    if (!isbodycomplete) return;
    // Lowered at once, so a completed body starts the win sequence once and not on each frame.
    isbodycomplete = false;
    if (engine::GameObject* c = charecter.Get())
        if (auto* image = c->GetComponent<engine::Image>()) image->SetEnabled(true);
    SetShown(whitebody, false);
    engine::GameObject* body = bodystructure.Get();
    // With no body there is no tween whose end could open the popup, so it opens directly.
    if (!body) {
        WinUIPanel();
        return;
    }
    const engine::Ref<BodypartManager> self(this);
    Punch(body, WIN_PUNCH_SECONDS)->OnComplete(engine::Guard(self, [this] {
        SetShown(optionPanel, false);
        if (Talker* talker = InstanceOf<Talker>()) talker->PlayWin();
        Invoke("WinUIPanel", WIN_POPUP_DELAY, [this] { WinUIPanel(); });
    }));
}

// Puts the helper hand away on every call, complete or not, then looks for an unfilled place.
// Missing places are skipped, so an empty list counts as complete. The win itself is left to
// Update.
bool BodypartManager::BodypartComplete() {
    if (CanvasHelper* hand = TutHand.Get(); hand && hand->gameObject()->activeSelf())
        hand->gameObject()->SetActive(false);
    for (const auto& place : parts)
        if (const Objectrevils* p = place.Get(); p && !p->iscompleted) return false;
    isbodycomplete = true;
    return true;
}

void BodypartManager::WinUIPanel() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCheer();
    const engine::Ref<BodypartManager> self(this);
    // The interstitial may end after the scene was left: the new go is then nobody's.
    auto closed = [self] {
        NorvAdsHandler::TryShowInterstitial([self] {
            if (BodypartManager* m = self.Get()) m->NewGo();
        });
    };
    // Both branches end in the same callback, so the round restarts even when there is no popup to
    // close.
    if (IWin* win = _winPanel.Get()) {
        win->ShowPopup(closed);
    } else {
        engine::Debug::LogError("Error::BodypartManager::WinUIPanel:: no win popup on " + name());
        closed();
    }
}

void BodypartManager::NewGo() {
    for (const auto& place : parts) {
        Objectrevils* p = place.Get();
        if (!p) continue;
        if (auto* image = p->GetComponent<engine::Image>()) image->color = kEmptyPlace;
        // Cleared for each place, since a mark left from the last round would let BodypartComplete
        // succeed too early.
        p->iscompleted = false;
    }
    // Reverses what Update did on completion: the white body returns and the character's image is
    // switched off.
    SetShown(whitebody, true);
    if (engine::GameObject* c = charecter.Get())
        if (auto* image = c->GetComponent<engine::Image>()) image->SetEnabled(false);
    if (engine::Scrollbar* bar = sc.Get()) bar->SetValue(0);
    PlayEffect(confettiOne);
    PlayEffect(confettiTwo);
    SetShown(optionPanel, true);
    for (const auto& option : partlist) SetShown(option, true);
    NorvAdsHandler::TryShowBanner();
    PlayBody();
}

void BodypartManager::S_move(float x) {
    if (engine::AudioSource* source = asource.Get()) source->PlayOneShot(ButtonClick);
    engine::Scrollbar* bar = sc.Get();
    if (!bar) return;
    float v = bar->value;
    // LEFT_STEP acts as a marker compared exactly, and its own size is not used: a left step takes
    // off 0.1. From 0.05 that gives -0.05, which is raised to 0.
    if (x == LEFT_STEP) {
        if (v > 0 && v <= 1) {
            v -= 0.1f;
            if (v <= 0) v = 0;
        }
    } else if (v <= 1) {
        // Other values are added as they are, up to the end of the bar: 0.95 + 0.1 = 1.05 becomes
        // 1.
        v += x;
        if (v >= 1) v = 1;
    }
    bar->SetValue(v);
}
