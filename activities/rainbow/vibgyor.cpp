/*
 * Turns a press, or in music mode a slide onto the collider, into one sound, one burst and one
 * punch. Both ways in meet in ClickOverRainbow, which leaves a fading-out copy's worth of picture
 * behind and picks the stripe or cloud reaction by tag. The reactions share isRainbowClicked: they
 * set it on entry and the end of the punch clears it, so input during a running punch gets no
 * second sound.
 */
#include "activities/rainbow/vibgyor.h"

#include "activities/rainbow/rainbow_manager.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/effects/particle_manager.h"

using namespace engine;

namespace {
constexpr float kPunchSeconds = 0.5f;
constexpr float kIconSeconds = 0.5f;
constexpr float kBurstSize = 30.0f;
}  // namespace

// The match is exact: "blue" gives 2, while "cloud" gives -1 and so falls through to the cloud
// branch of ClickOverRainbow.
int vibgyor::StripeIndex(std::string_view tag) {
    for (int i = 0; i < int(std::size(kTags)); ++i)
        if (kTags[i] == tag) return i;
    return -1;
}

void vibgyor::Start() {
    manager = FindObjectOfType<RainbowManager>();
}

void vibgyor::OnMouseDown() {
    RainbowManager* m = manager.Get();
    if (m && m->isTouchEnabled) ClickOverRainbow(false);
}

void vibgyor::OnMouseEnter() {
    RainbowManager* m = manager.Get();
    if (m && m->isplayingmusic && m->isTouchEnabled) ClickOverRainbow(true);
}

void vibgyor::ClickOverRainbow(bool onContinuePlay) {
    // Stored before the reaction runs, because both reactions throw their burst at this point.
    mouseWorldPosition = RainbowManager::PointerWorldPosition();
    // A copy of the picture stays behind for a moment as the stripe swells.
    if (auto* own = GetComponent<SpriteRenderer>()) {
        // The copy is made before isRainbowClicked is checked, so a press during a running punch
        // still leaves one.
        GameObject* icon = GameObject::Create("icon");
        icon->transform()->SetPosition(transform()->position());
        // The new object is given no parent, so the world scale goes in as its local scale.
        icon->transform()->SetLocalScale(transform()->lossyScale());
        auto* copy = icon->AddComponent<SpriteRenderer>();
        copy->sprite = own->sprite;
        copy->color = own->color;
        copy->sortingLayer = own->sortingLayer;
        copy->sortingOrder = own->sortingOrder - 1;
        m_DraggingIcon = icon;
        Destroy(icon, kIconSeconds);
    }
    const std::string& tag = gameObject()->tag();
    if (const int index = StripeIndex(tag); index >= 0)
        onClickedRainbow(index);
    else if (tag == "cloud" && !onContinuePlay)
        onClickCloud();
}

// In music mode the stripe's own source plays the note; in colour mode the manager picks the name
// by index.
void vibgyor::onClickedRainbow(int x) {
    RainbowManager* m = manager.Get();
    if (isRainbowClicked || !m) return;
    isRainbowClicked = true;
    ParticleSystem* ps = nullptr;
    std::string tag;
    if (m->isplayingmusic) {
        if (auto* source = GetComponent<AudioSource>()) source->Play();
        ps = m->musicNotePS.Get();
        tag = "musicburst";
    } else {
        if (OtherAudioSources* a = OtherAudioSources::Instance->Get()) a->PlayButtonClick();
        m->OnRainbowMusicButtonClicked(x);
        ps = m->starPS.Get();
        tag = "starburst";
    }
    // The colour goes into the template first, since the burst that follows is emitted from it.
    if (ps) ps->startColor = m->RandomColor();
    if (ParticleManagers* pm = ParticleManagers::Instance())
        pm->EmitParticle(tag, mouseWorldPosition, kBurstSize);
    Punch();
}

// Takes a new random clip for each accepted press, and throws a music burst in either mode.
void vibgyor::onClickCloud() {
    RainbowManager* m = manager.Get();
    if (isRainbowClicked || !m) return;
    isRainbowClicked = true;
    if (auto* source = GetComponent<AudioSource>()) {
        source->clip = RainbowManager::GetRandomAudioClip(m->cloudAudio);
        source->Play();
    }
    if (ParticleSystem* ps = m->musicNotePS.Get()) ps->startColor = m->RandomColor();
    if (ParticleManagers* pm = ParticleManagers::Instance())
        pm->EmitParticle("musicburst", mouseWorldPosition, kBurstSize);
    Punch();
}

void vibgyor::Punch() {
    // The opening's punch may still run: finish it so the new one springs back to the rest scale.
    Tweens::Kill(transform(), true);
    Ref<vibgyor> self(this);
    // Within this class only this callback clears isRainbowClicked, so whatever cancels the tween
    // must complete it, or the stripe stays silent.
    Tweens::PunchScale(transform(), {0.03f, 0.03f, 0.03f}, kPunchSeconds, 2, 0.5f)->OnComplete([self] {
        if (vibgyor* v = self.Get()) v->isRainbowClicked = false;
    });
}
