/*
 * Runs one round of feeding: the animal is introduced by sound, and a right answer starts a timed
 * chain of clips, frames and the win popup. Speech and cries go through the manager's one audio
 * source, which the animal reaches by its back reference, so without a manager it is silent. Both
 * classes rely on delayed calls and coroutines, and the busy flag set by the cry is cleared by the
 * frame loop.
 */
#include "activities/match/animal_feed_manager.h"

#include "activities/match/match_option.h"
#include "engine/time/random.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/message_table.h"
#include "framework/singletons/instance.h"
#include "framework/startup/game_scene_changer.h"
#include "games/win.h"

// [SECTION] The animal ------------------------------------------------------------------------------------

engine::AudioSource* AnimalObject::Source() const {
    AnimalFeedManager* m = animalFeedManager.Get();
    return m ? m->audioSource.Get() : nullptr;
}

engine::Transform* AnimalObject::DropTarget() {
    engine::GameObject* mouth = mouthPlaceHolder.Get();
    return mouth ? mouth->transform() : nullptr;
}

// The shared source may still hold a clip from elsewhere, so it is stopped before the name is due
// 0.9 s later.
void AnimalObject::Start() {
    mainImage = GetComponent<engine::Image>();
    if (engine::AudioSource* source = Source(); source && source->clip) source->Stop();
    Invoke("AnimalSounds", 0.9f, [this] { AnimalSounds(); });
}

void AnimalObject::AnimalSounds() {
    engine::AudioSource* source = Source();
    if (audioClip && source && UserSettings::SoundsOn()) {
        source->clip = audioClip;
        source->Play();
    }
    // The cry is scheduled even when no name was played. The busy flag goes up at once, so presses
    // during the 3 s wait are ignored.
    StartCoroutine(PlayAnimationWithSound(3.0f), "PlayAnimationWithSound");
}

void AnimalObject::OnPointerDown(engine::PointerEventData& /*e*/) {
    if (!isAnimating) StartCoroutine(PlayAnimationWithSound(0), "PlayAnimationWithSound");
}

void AnimalObject::OnClicked() {
    StartCoroutine(PlayAnimationWithSound(0), "PlayAnimationWithSound");
}

void AnimalObject::RunAnimation() {
    StartCoroutine(Frames(), "Frames");
}

engine::Routine AnimalObject::PlayAnimationWithSound(float wait) {
    isAnimating = true;
    // With the sound off the animal stays still, and counts as busy.
    if (!animalSound || !UserSettings::SoundsOn()) co_return;
    co_await engine::Seconds{wait};
    if (engine::AudioSource* source = Source()) source->PlayOneShot(animalSound);
    // Awaiting the frames here keeps the animal busy until the last one has been shown.
    co_await Frames();
}

// Four sprites take 4 x 0.5 = 2 s, and the last stays on the image. An empty list clears the busy
// flag without waiting.
engine::Routine AnimalObject::Frames() {
    for (const engine::SpritePtr& frame : animationSprites) {
        if (engine::Image* image = mainImage.Get()) image->sprite = frame;
        co_await engine::Seconds{FRAME_SECONDS};
    }
    isAnimating = false;
}

// [SECTION] The manager -----------------------------------------------------------------------------------

void AnimalFeedManager::PlayCorrectAnswer(MatchOption* option) {
    rewardCounter.IncrementCounter();
    if (engine::Button* next = nextButton.Get()) next->interactable = false;
    if (CanvasHelper* hand = helper.Get(); hand && hand->gameObject()->activeSelf()) HideHelper();
    MatchPicture* picture = currentPicture.Get();
    if (picture) picture->OnRightAnswer();

    engine::AudioSource* source = audioSource.Get();
    if (engine::AudioClipPtr name = NameOf(option->currentSprite);
        name && source && UserSettings::SoundsOn()) {
        source->clip = name;
        source->Play();
        // The source is held as a reference and looked up again after the delay, since it may be
        // gone by then. The chew is a one-shot, so it sounds over the name instead of replacing
        // its clip.
        engine::Ref<engine::AudioSource> s(source);
        Invoke("Chew", CHEW_DELAY, [this, s] {
            if (engine::AudioSource* src = s.Get(); src && chewAudio) src->PlayOneShot(chewAudio);
        });
    }
    // Scheduled outside the sound check, so the round also moves on when sounds are off or the
    // food has no name clip.
    Invoke("Popup", POPUP_DELAY, [this] {
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCheer();
        _interstitialCounter.IncrementCounter();
        if (Win* win = winManager.Get())
            win->ShowPopup(engine::Guard(engine::Ref<AnimalFeedManager>(this), [this] { Winsequence(); }));
        else
            Winsequence();
    });
    option->OnRightAnswer(picture ? picture->DropTarget() : nullptr);
    ToggleAll(false);
}

bool AnimalFeedManager::DrawVoiceLine() {
    return engine::Random::value() > 0.5f;
}

void AnimalFeedManager::OnBackButtonClicked() {
    if (GameSceneChanger* changer = InstanceOf<GameSceneChanger>()) changer->ChangeScene("MainScene", true);
}

bool AnimalFeedManager::HandleMessage(std::string_view name, const engine::MessageArg& arg) {
    static const MessageTable<AnimalFeedManager> table{
        {"OnBackButtonClicked", &AnimalFeedManager::OnBackButtonClicked},
    };
    // The own table is tried first; names it does not handle go on to the base class.
    return table.Dispatch(*this, name, arg) || MatchManager::HandleMessage(name, arg);
}
