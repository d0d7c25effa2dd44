/*
 * Speaks voice clips through one source, with the timing done in coroutines. Lines and sequences
 * go through SpeakLine or SpeakSequence, which first run EndVoice and then keep the new routine in
 * voice_, so that a later call can cut it. Word playback runs under its own routine name and is
 * not tracked by voice_. In the trivia scene Sequence also disables the next button; holding_ and
 * lastClipStart_ tell EndVoice what to release, and when, if the sequence is cut.
 */
#include "framework/audio/talker.h"

#include <algorithm>
#include <string>

#include "engine/debug/debug.h"
#include "engine/scene/scene.h"
#include "engine/time/random.h"
#include "engine/time/time.h"
#include "engine/ui/ui.h"
#include "framework/audio/user_settings.h"
#include "framework/helpers/log_to_gui.h"
#include "framework/hooks.h"
#include "framework/singletons/do_not_destroy_util.h"
#include "framework/singletons/instance.h"

namespace {

constexpr const char* kWordRoutine = "PlayWordPlayAudioClips";
constexpr float kTriviaPace = 1.0f;  // seconds between clips in the trivia scene
constexpr float kWordPace = 0.8f;    // seconds between the clips of a word

bool InTrivia() {
    return engine::SceneManager::GetActiveScene().name == "GameTrivia";
}

// The hook is tested before the call and its result before use, so a scene without the button
// passes through quietly.
void SetNextButton(bool interactable) {
    if (!AppHooks::TriviaNextButton) return;
    if (engine::Selectable* b = AppHooks::TriviaNextButton().Get()) b->interactable = interactable;
}

}  // namespace

void Talker::Awake() {
    if (!ClaimInstance(Instance, this, OnDuplicate::DestroyObject)) return;
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    // Under a root, the root is what survives.
    DoNotDestroyUtil::DontDestroyChildOnLoad(gameObject());
}

engine::AudioSource* Talker::Source() {
    engine::AudioSource* s = audioSource.Get();
    if (!s) engine::Debug::LogError("Error::Talker::Source:: no audio source; the voice-over is silent");
    return s;
}

engine::AudioClipPtr Talker::GetRandomAudioClip(const std::vector<engine::AudioClipPtr>& clips) {
    if (clips.empty()) return nullptr;
    return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

engine::AudioClipPtr Talker::GetAlphabetAudioClip(char16_t c) const {
    const int code = static_cast<int>(c);
    // Codes below 91 count as upper case, the rest as lower case: 'C' gives 67 - 65 = 2 and 'c'
    // gives 99 - 97 = 2. Characters between the two ranges turn negative ('[' gives 91 - 97 = -6)
    // and are refused below, as is a letter beyond the end of a short list.
    const int index = code < 91 ? code - 65 : code - 97;
    if (index < 0 || index > 25 || index >= static_cast<int>(alphabets.size())) return nullptr;
    return alphabets[static_cast<size_t>(index)];
}

void Talker::PlayOnGiftOpened() {
    if (engine::Random::value() > 0.5f)
        SpeakLine(GetRandomAudioClip(onGiftOpened_Solo));
    else
        SpeakSequence({congrats, GetRandomAudioClip(onGiftOpened_Congrats)});
}

engine::AudioClipPtr Talker::PlayAndGetWinPopAudioClip() {
    engine::AudioClipPtr clip = GetRandomAudioClip(onWinPopup);
    SpeakLine(clip);
    return clip;
}

void Talker::PlayAlphabet(char16_t c) {
    // A character without a clip leaves the running voice alone, because EndVoice is reached only
    // through SpeakSequence.
    if (engine::AudioClipPtr clip = GetAlphabetAudioClip(c)) SpeakSequence({clip});
}

void Talker::PlayNumber(int n) {
    if (n < 0 || n >= static_cast<int>(numbers.size())) {
        engine::Debug::LogError("Error::Talker::PlayNumber:: " + std::to_string(n) + " is outside the " +
                                std::to_string(numbers.size()) + " number clips");
        return;
    }
    SpeakSequence({numbers[static_cast<size_t>(n)]});
}

void Talker::PlayWordplayObjectName(const std::vector<engine::AudioClipPtr>& clips) {
    // Stopped by name so that a second word replaces the first instead of both driving the source.
    // IsSpeaking does not report a word, since voice_ is not set here.
    StopCoroutine(kWordRoutine);
    StartCoroutine(WordSequence(clips), kWordRoutine);
}

void Talker::Stop() {
    // The held button is let go directly, not through Invoke, so its release does not depend on
    // anything scheduled.
    EndVoice(true);
    StopAllCoroutines();
    if (engine::AudioSource* s = audioSource.Get()) {
        s->Stop();
        s->clip = nullptr;
    }
}

void Talker::DelayClick() {
    SetNextButton(true);
}

void Talker::EndVoice(bool releaseAtOnce) {
    if (voice_.IsRunning()) StopCoroutine(voice_);
    voice_ = {};
    if (!holding_) return;
    holding_ = false;
    // A sequence cut short would leave the next button disabled for good.
    const float wait = lastClipStart_ + kTriviaPace - engine::Time::time();
    // With the latest clip started at 10.0 s and a cut at 10.4 s, wait is 10.0 + 1.0 - 10.4 = 0.6
    // s. A cut at 11.0 s or later releases at once.
    if (releaseAtOnce || wait <= 0)
        DelayClick();
    else
        Invoke("DelayClick", wait, [this] { DelayClick(); });
}

void Talker::SpeakLine(const engine::AudioClipPtr& clip) {
    // The old routine has to end before its handle is overwritten, or it could no longer be
    // stopped through voice_.
    EndVoice(false);
    voice_ = StartCoroutine(Line(clip), "Line");
}

void Talker::SpeakSequence(std::vector<engine::AudioClipPtr> clips) {
    EndVoice(false);
    voice_ = StartCoroutine(Sequence(std::move(clips)), "Sequence");
}

engine::Routine Talker::Line(engine::AudioClipPtr clip) {
    if (!UserSettings::SoundsOn() || !clip) co_return;
    engine::AudioSource* s = Source();
    if (!s) co_return;
    s->clip = clip;
    s->Play();
    // Nothing follows this wait; it keeps the routine alive, and so IsSpeaking true, for the
    // clip's length plus the gap.
    co_await engine::Seconds{clip->length() + delaybetweenClips};
}

engine::Routine Talker::Sequence(std::vector<engine::AudioClipPtr> clips) {
    // With sound off the sequence ends before it touches the next button, so nobody waits for
    // silent clips.
    if (!UserSettings::SoundsOn()) co_return;
    if (engine::AudioSource* s = Source())
        s->Stop();
    else
        co_return;
    // The test for empty keeps size() - 1 from wrapping around; with last at 0 the loop still does
    // not run.
    const size_t last = clips.empty() ? 0 : clips.size() - 1;
    for (size_t i = 0; i < clips.size(); ++i) {
        const engine::AudioClipPtr clip = clips[i];
        if (!clip) {
            LogToGUI::Log("null found");
            continue;
        }
        engine::AudioSource* s = audioSource.Get();
        if (!s) co_return;
        s->clip = clip;
        s->Play();
        s->PlayOneShot(clip);
        if (InTrivia()) {
            // For three present clips the button goes off at 0 s, the last clip starts at 2 s and
            // the release comes at 3 s. A single clip takes the hold and schedules its release in
            // the same pass.
            if (i == 0) {
                SetNextButton(false);
                holding_ = true;
            }
            lastClipStart_ = engine::Time::time();
            if (i == last) {
                // Once the release is scheduled, holding_ is cleared, so a cut during the last
                // clip does not make EndVoice schedule another.
                Invoke("DelayClick", kTriviaPace, [this] { DelayClick(); });
                holding_ = false;
            }
            co_await engine::Seconds{kTriviaPace};
        } else {
            co_await engine::Seconds{clip->length() + delaybetweenClips};
        }
    }
    // An absent last clip schedules no release; the wait after the latest clip has already passed.
    if (holding_) {
        holding_ = false;
        DelayClick();
    }
}

// The list is taken by value so that it lives in the coroutine's frame: the loop keeps references
// into it across every wait.
engine::Routine Talker::WordSequence(std::vector<engine::AudioClipPtr> clips) {
    if (!UserSettings::SoundsOn()) co_return;
    for (const engine::AudioClipPtr& clip : clips) {
        if (!clip) continue;
        engine::AudioSource* s = Source();
        if (!s) co_return;
        s->Stop();
        s->clip = clip;
        s->Play();
        s->PlayOneShot(clip);
        co_await engine::Seconds{kWordPace};
    }
    if (engine::AudioSource* s = audioSource.Get()) s->clip = nullptr;
}
