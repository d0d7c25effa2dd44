/*
 * Builds the rainbow scene piece by piece, then answers presses with bursts and buttons with
 * sounds. The flag isplayingmusic is the shared mode: SwitchMode sets it, Update picks the burst
 * by it and OnRainbowMusicButtonClicked picks the clip list. Mode sounds and button clips share
 * RainbowAudioSource, so a new one replaces the one before.
 */
#include "activities/rainbow/rainbow_manager.h"

#include "engine/debug/debug.h"
#include "engine/input/input.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"
#include "framework/startup/game_scene_changer.h"
#include "services/analytics/analytics_script.h"

using namespace engine;

namespace {

constexpr float kBurstSize = 30.0f;
constexpr float kButtonBurstSize = 10.0f;
constexpr float kActiveButtonScale = 1.2f;

void Emit(const std::string& tag, Vector3 at, float size) {
    if (ParticleManagers* pm = ParticleManagers::Instance()) pm->EmitParticle(tag, at, size);
}

void SetScale(const Ref<GameObject>& go, float s) {
    if (GameObject* g = go.Get()) g->transform()->SetLocalScale({s, s, s});
}

}  // namespace

void RainbowManager::Start() {
    if (GameSceneChanger* changer = GameSceneChanger::Instance->Get()) changer->SetHome();
    SetScale(colorbtn, kActiveButtonScale);
    SetScale(pianobtn, 1);
    isplayingmusic = false;
    norv::analytics::AnalyticsScript::OnResume("screen_view", "selected", "rainbow");
    StartCoroutine(EnableRainbow(), "EnableRainbow");
}

// Each press recolours the current mode's particle system and asks for a burst at the pointer. The
// first press with isTutShown false also puts the tutorial hand and its effect away.
void RainbowManager::Update() {
    if (!Input::GetMouseButtonDown(0)) return;
    ParticleSystem* ps = isplayingmusic ? musicNotePS.Get() : starPS.Get();
    if (ps) ps->startColor = RandomColor();
    Emit(isplayingmusic ? "musicburst" : "starburst", PointerWorldPosition(), kBurstSize);
    if (!isTutShown) {
        isTutShown = true;
        if (GameObject* hand = tutHand.Get()) hand->SetActive(false);
        if (ParticleSystem* effect = handEffect.Get()) effect->gameObject()->SetActive(false);
    }
}

void RainbowManager::Rainbowmusicplay() {
    SwitchMode(true, piano, pianobtn.Get(), "musicburst");
}

void RainbowManager::Rainbowcolorsoundplay() {
    SwitchMode(false, color, colorbtn.Get(), "starburst");
}

// Plays the mode's clip, enlarges the active button and resets the other. The mode is set before
// the early return, so a missing button or camera costs only the burst.
void RainbowManager::SwitchMode(bool music, const AudioClipPtr& clip, GameObject* button,
                                const std::string& tag) {
    if (OtherAudioSources* a = OtherAudioSources::Instance->Get()) a->PlayButtonClick();
    if (AudioSource* s = RainbowAudioSource.Get()) {
        s->clip = clip;
        s->Play();
    }
    SetScale(pianobtn, music ? kActiveButtonScale : 1);
    SetScale(colorbtn, music ? 1 : kActiveButtonScale);
    isplayingmusic = music;
    Camera* cam = Camera::main();
    if (!button || !cam) return;
    // The button's position becomes a screen point without a camera, then a world point at depth
    // 90 through the main camera, where the burst is emitted.
    const Vector2 screen = WorldToScreenPoint(nullptr, button->transform()->position());
    Emit(tag, cam->ScreenToWorldPoint({screen.x, screen.y, 90}), kButtonBurstSize);
}

void RainbowManager::OnRainbowMusicButtonClicked(int audioNum) {
    const std::vector<AudioClipPtr>& clips = isplayingmusic ? audioFiles : audioColor;
    // With 7 clips, numbers 0 to 6 play; -1 or 7 is logged and the current sound carries on.
    if (audioNum < 0 || size_t(audioNum) >= clips.size()) {
        Debug::LogWarning("RainbowManager: no clip " + std::to_string(audioNum));
        return;
    }
    AudioSource* s = RainbowAudioSource.Get();
    if (!s) return;
    s->clip = clips[size_t(audioNum)];
    s->Play();
}

AudioClipPtr RainbowManager::GetRandomAudioClip(const std::vector<AudioClipPtr>& clips) {
    // An empty list has no valid index to draw, so null is returned instead.
    if (clips.empty()) return nullptr;
    return clips[size_t(Random::Range(0, int(clips.size())))];
}

Color RainbowManager::RandomColor() const {
    if (colors.empty()) return Color::white();
    return colors[size_t(Random::Range(0, int(colors.size())))];
}

Vector3 RainbowManager::PointerWorldPosition() {
    const Vector3 screen = Input::mousePosition();
    Camera* cam = Camera::main();
    if (!cam) return {screen.x, screen.y, 0};
    Vector3 p = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    // Bursts belong on the z 0 plane, whatever depth the camera conversion gives.
    p.z = 0;
    return p;
}

void RainbowManager::Appear(GameObject* go) {
    if (!go) return;
    go->SetActive(true);
    if (auto* source = go->GetComponent<AudioSource>()) source->Play();
    Tweens::PunchScale(go->transform(), {0.1f, 0.1f, 0.1f}, 0.5f, 2, 0.5f);
}

Routine RainbowManager::EnableRainbow() {
    for (const Ref<GameObject>& cloud : CloudElements) {
        Appear(cloud.Get());
        co_await Seconds{0.5f};
    }
    for (const Ref<GameObject>& stripe : RainbowElements) {
        Appear(stripe.Get());
        co_await Seconds{0.2f};
    }
    if (GameObject* hand = tutHand.Get()) {
        hand->SetActive(true);
        if (ParticleSystem* effect = handEffect.Get()) {
            effect->gameObject()->SetActive(true);
            effect->Play();
        }
        Ref<RainbowManager> self(this);
        Tweens::PunchScale(hand->transform(), {0.1f, 0.1f, 0.1f}, 0.5f, 2, 0.5f)->OnComplete([self] {
            // Clearing the flag when the hand's punch ends lets the next press in Update hide the
            // hand.
            if (RainbowManager* m = self.Get()) m->isTutShown = false;
        });
    }
    isTouchEnabled = true;
}

// Maps the two mode names to their methods and ignores the argument; false reports a name not
// handled here.
bool RainbowManager::HandleMessage(std::string_view name, const MessageArg&) {
    if (name == "Rainbowmusicplay") {
        Rainbowmusicplay();
        return true;
    }
    if (name == "Rainbowcolorsoundplay") {
        Rainbowcolorsoundplay();
        return true;
    }
    return false;
}
