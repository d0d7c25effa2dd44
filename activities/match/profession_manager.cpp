/*
 * Adds the profession activity's own steps to the shared round. BeforeRound resets the slots,
 * records their home positions and hides the character image. A right answer locks the slots and
 * the next button, shows the chosen sprite on the character image and, after a delay, leads
 * through the win popup to Winsequence and the next deal. The person speaks and zooms
 * independently of the judging and needs the manager only for its audio source.
 */
#include "activities/match/profession_manager.h"

#include "activities/match/canvas_drag.h"
#include "activities/match/match_option.h"
#include "engine/debug/debug.h"
#include "engine/time/random.h"
#include "engine/tween/tween.h"
#include "framework/audio/other_audio_sources.h"
#include "framework/audio/talker.h"
#include "framework/audio/user_settings.h"
#include "framework/singletons/instance.h"
#include "games/win.h"
#include "services/ads/norv_ads_handler.h"

namespace {

/// Up to 1.1 and back, 0.3 s each way; `done` at the end.
void Zoom(engine::Transform* t, std::function<void()> done) {
    auto seq = engine::Tweens::Sequence();
    seq->Append(engine::Tweens::Scale(t, ProfessionObject::ZOOM, ProfessionObject::ZOOM_SECONDS));
    seq->Append(engine::Tweens::Scale(t, 1.0f, ProfessionObject::ZOOM_SECONDS));
    seq->OnComplete([done] {
        // The character's zoom passes no callback, so done may be empty.
        if (done) done();
    });
}

void Say(const engine::AudioClipPtr& clip) {
    if (!clip || !UserSettings::SoundsOn()) return;
    if (Talker* talker = InstanceOf<Talker>()) talker->PlayAudio(clip);
}

}  // namespace

// [SECTION] The person ------------------------------------------------------------------------------------

void ProfessionObject::Start() {
    // Each round creates a new person, so this introduction is scheduled once per round.
    Invoke("Speak", 0.7f, [this] { Speak(); });
}

void ProfessionObject::OnPointerDown(engine::PointerEventData& /*e*/) {
    Speak();
}

void ProfessionObject::Speak() {
    // Taps during the 0.6 s zoom are dropped, which keeps the clip from restarting and two zooms
    // from overlapping. With sounds off the person doesn't zoom either.
    if (isAnimating || !UserSettings::SoundsOn()) return;
    ProfessionManager* m = professionManager.Get();
    if (engine::AudioSource* source = m ? m->audioSource.Get() : nullptr; source && audioClip) {
        source->clip = audioClip;
        source->Play();
    }
    isAnimating = true;
    // The next deal destroys the person, possibly in mid-zoom, so the callback goes through a Ref.
    engine::Ref<ProfessionObject> self(this);
    Zoom(transform(), [self] {
        if (ProfessionObject* p = self.Get()) p->isAnimating = false;
    });
}

// [SECTION] The manager -----------------------------------------------------------------------------------

void ProfessionManager::Start() {
    MatchManager::Start();
    // The base has already dealt the first round and, with no options delay here, filled the
    // slots, so the hand can find the answer.
    Invoke("ShowHelper", 1.0f, [this] { ShowHelper(); });
}

void ProfessionManager::BeforeRound() {
    if (engine::Button* next = nextButton.Get()) next->interactable = true;
    // Must come before the loop below: it makes each slot look up its drag, and it moves pictures
    // back to (0, 0, 0), so that defaultPos doesn't record the place where a drag ended.
    ResetSlots();
    if (engine::Image* character = characterImage.Get()) character->gameObject()->SetActive(false);
    engine::Transform* target = draggedTarget.Get();
    for (const auto& ref : optionSlots) {
        MatchOption* o = ref.Get();
        CanvasDrag* drag = o ? o->draggableObject.Get() : nullptr;
        if (!drag) continue;
        drag->targetTransform = target;
        drag->rectTransform = dynamic_cast<engine::RectTransform*>(drag->transform());
        if (drag->rectTransform) drag->defaultPos = drag->rectTransform->anchoredPosition3D();
    }
}

void ProfessionManager::PlayCorrectAnswer(MatchOption* option) {
    // gameon stays true until Winsequence, so judging would still accept answers during the popup
    // delay; switching the slots off is what holds them back.
    ToggleAll(false);
    Say(NameOf(option->currentSprite));
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCorrectAnswerSound();
    HideHelper();
    // Keeps the next button from starting a second way to the next round beside the popup's;
    // BeforeRound enables it again.
    if (engine::Button* next = nextButton.Get()) next->interactable = false;
    engine::Debug::Log("Correct answer");
    if (engine::ParticleSystem* confetti = confettiBlast.Get()) confetti->Play();
    if (engine::Image* picture = option->innerImage.Get()) picture->gameObject()->SetActive(false);
    if (engine::Image* character = characterImage.Get()) {
        character->sprite = option->currentSprite;
        character->gameObject()->SetActive(true);
        Zoom(character->transform(), nullptr);
    }
    rewardCounter.IncrementCounter();
    Invoke("Popup", POPUP_DELAY, [this] {
        if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayCheer();
        // Without a popup the round moves on directly, as nothing else would call Winsequence.
        if (Win* win = winManager.Get())
            win->ShowPopup(engine::Guard(engine::Ref<ProfessionManager>(this), [this] { Winsequence(); }));
        else
            Winsequence();
    });
}

bool ProfessionManager::DrawVoiceLine() {
    return engine::Random::Range(0, 2) == 0;
}

void ProfessionManager::PlayNameAndWrongSound(MatchOption* option) {
    // Goes through the Talker, unlike the base, which plays the name on the scene's audioSource.
    Say(NameOf(option->currentSprite));
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayWrongAnswerSound();
}

void ProfessionManager::Winsequence() {
    _interstitialCounter.IncrementCounter();
    _interstitialCounter.ResetCounter();
    MatchManager::Winsequence();
}

void ProfessionManager::UINavClicked() {
    if (OtherAudioSources* fx = InstanceOf<OtherAudioSources>()) fx->PlayButtonClick();
    gameon = false;
    // Repeats the base's callback without its click instead of calling the base, which would play
    // the click a second time.
    Interstitial([this] {
        HideHelper();
        NewGame();
        Assets::NorvAds::NorvAdsHandler::TryShowBanner();
    });
}
