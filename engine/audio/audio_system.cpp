// The sources' timelines, the backend in use and the journal.
#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_internal.h"
#include "engine/debug/debug.h"
#include "engine/storage/storage.h"
#include "engine/time/time.h"

namespace engine {

namespace detail {
namespace {

// Float frame times add up to a hair under an exact length; this absorbs it (well under a sample).
constexpr double kEndSlack = 1e-5;
constexpr float kMaxPitch = 4.0f;
// Below this a sound is held silent: its timeline barely moves.
constexpr float kMinAudiblePitch = 0.05f;
constexpr size_t kJournalKeep = 10000;

// IsPlaying counts Delayed as playing and Paused as not. A paused main clip goes back to the state
// kept in resumeTo, so a pause during a delay resumes the delay, not the sound.
enum class MainState { Stopped, Delayed, Playing, Paused };

// One clip being played, as the main sound or as a one-shot. The position here is what decides the
// end; the backend is only told to follow. A handle of 0 means the backend holds nothing for it,
// because the pitch is too low, a delay is still running or the start was refused.
struct Voice {
    AudioClipPtr clip;
    double position = 0;  // seconds into the clip
    float volumeScale = 1;
    int handle = 0;
    int startFrame = 0;  // advances only on updates of later frames
    bool paused = false;
    bool startFailed = false;  // the backend refused it (logged); not retried until pitch changes
    // What the backend was last told.
    float appliedVolume = -1;
    float appliedPitch = 0;
    bool appliedLoop = false;
};

struct SourceState {
    Ref<AudioSource> source;
    // Only compared as an address, by Find and Forget, and not followed. Code that needs the
    // object goes through `source` and checks it for null.
    const AudioSource* raw = nullptr;
    MainState main = MainState::Stopped;
    MainState resumeTo = MainState::Playing;  // while Paused
    double delay = 0;                         // unscaled seconds left while Delayed
    Voice voice;
    std::vector<Voice> oneShots;
    double startAt = 0;  // a seek made while stopped
    bool lastMuted = false;
    bool destroyWhenDone = false;

    bool HasSound() const { return main != MainState::Stopped || !oneShots.empty(); }
};

struct Core {
    std::unique_ptr<AudioBackend> backend = MakeHeadlessBackend();
    // Held by pointer so that the references Find and Ensure give out stay valid while the vector
    // grows.
    std::vector<std::unique_ptr<SourceState>> states;
    std::vector<AudioJournalEntry> journal;
    bool listenerPaused = false;
};

// Lives for the process: sources that outlive a test's engine still find it in their destructors.
Core& C() {
    static Core* core = new Core();
    return *core;
}

// NaN and both infinities become 0, so a broken volume is silent, not full.
float Clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

// The timeline and the backend both take their pitch from here, which keeps the position and the
// heard sound in step. A pitch of 6 becomes 4, -2 becomes 0 (the position stands still), and NaN
// becomes 1.
float EffectivePitch(float pitch) {
    return std::isfinite(pitch) ? std::clamp(pitch, 0.0f, kMaxPitch) : 1.0f;
}

float ListenerVolume() {
    return Clamp01(*AudioListener::volume);
}

float VolumeOf(const AudioSource& s, const Voice& v) {
    return s.mute ? 0.0f : Clamp01(s.volume) * Clamp01(v.volumeScale) * ListenerVolume();
}

void Note(const AudioSource& s, const AudioClipPtr& clip, AudioEvent kind, float volumeScale = 1.0f) {
    auto& j = C().journal;
    // Trimmed in blocks so that the erase is rare: at 20000 entries the oldest 10000 go, and the
    // new one makes 10001. The recorded volume leaves out the listener's volume, and mute is a
    // field of its own, so a muted source still shows its set level.
    if (j.size() >= 2 * kJournalKeep) j.erase(j.begin(), j.begin() + std::ptrdiff_t(kJournalKeep));
    j.push_back({Time::frameCount(), s.name(), clip ? clip->name() : std::string(), kind,
                 Clamp01(s.volume) * Clamp01(volumeScale), s.mute});
}

SourceState* Find(const AudioSource& s) {
    for (auto& st : C().states)
        if (st->raw == &s) return st.get();
    return nullptr;
}

SourceState& Ensure(AudioSource& s) {
    if (SourceState* st = Find(s)) return *st;
    auto st = std::make_unique<SourceState>();
    st->source = &s;
    st->raw = &s;
    // Starts from the present value, so a source that was muted before its first sound gives no
    // Mute entry in the next Update.
    st->lastMuted = s.mute;
    C().states.push_back(std::move(st));
    return *C().states.back();
}

void Cut(Voice& v) {
    if (v.handle) C().backend->Stop(v.handle);
    v.handle = 0;
}

// Starts (or restarts) the backend's sound at the voice's position with the source's settings.
void Sound(const AudioSource& s, Voice& v, bool loop) {
    // The old handle has to go before a new one is stored, or the backend would keep a sound
    // nobody can stop.
    Cut(v);
    const float pitch = EffectivePitch(s.pitch);
    // Recorded before the low-pitch return. At pitch 0.02 nothing starts, but Sync then finds 0.02
    // already applied and does not come back here every frame; raising the pitch to 1 differs and
    // starts the sound.
    v.appliedPitch = pitch;
    v.appliedLoop = loop;
    v.appliedVolume = VolumeOf(s, v);
    v.startFailed = false;
    if (pitch < kMinAudiblePitch) return;
    v.handle = C().backend->Start(*v.clip, v.position, pitch, v.appliedVolume, loop);
    v.startFailed = v.handle == 0;
    // A fresh handle starts out running, so a restart during a pause must be held again at once.
    if (v.handle && v.paused) C().backend->Pause(v.handle);
}

// Pushes changed fields to the backend; pitch and loop need a restart at the current position.
void Sync(const AudioSource& s, Voice& v, bool loop) {
    const float pitch = EffectivePitch(s.pitch);
    const bool audible = pitch >= kMinAudiblePitch;
    // The last condition catches a pitch that creeps over the audible limit by less than the
    // tolerance, such as 0.04996 to 0.05: no change is seen, yet there is no handle. startFailed
    // keeps a refused clip from being tried, and logged, on every update.
    if (std::abs(pitch - v.appliedPitch) > 1e-4f || loop != v.appliedLoop ||
        (audible && !v.handle && !v.startFailed)) {
        Sound(s, v, loop);
        return;
    }
    const float volume = VolumeOf(s, v);
    if (v.handle && volume != v.appliedVolume) C().backend->SetVolume(v.handle, volume);
    v.appliedVolume = volume;
}

// The natural end: Release lets the last samples play out, where Cut would clip them. One-shots
// and a pending seek are left alone.
void EndMain(SourceState& st) {
    if (st.voice.handle) C().backend->Release(st.voice.handle);
    st.voice = Voice{};
    st.main = MainState::Stopped;
}

// Silences everything of the source and forgets a pending seek. It writes no journal entry, so a
// caller that wants one must call Note first, while the clip is still known.
void StopAll(SourceState& st) {
    Cut(st.voice);
    st.voice = Voice{};
    st.main = MainState::Stopped;
    st.delay = 0;
    st.startAt = 0;
    for (Voice& v : st.oneShots) Cut(v);
    st.oneShots.clear();
}

bool CanPlay(const AudioSource& s, const char* what) {
    if (s.isActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource::") + what + ": \"" + s.name() +
                      "\" is disabled or inactive; it plays nothing");
    return false;
}

// Moves one source's sounds on by `dt` unscaled seconds of a frame numbered `frame`.
void Advance(SourceState& st, AudioSource& s, double dt, int frame) {
    const double pitch = EffectivePitch(s.pitch);
    // A voice gets no time in the frame it started in: played in frame 10, it first moves in the
    // update of frame 11. Otherwise the time before the call would count as played.
    if (st.main == MainState::Delayed && frame > st.voice.startFrame) {
        st.delay -= dt;
        if (st.delay <= kEndSlack) {
            // What the frame had left after the delay ran out already counts as playing time.
            st.voice.position += std::max(0.0, -st.delay) * pitch;
            st.delay = 0;
            st.main = MainState::Playing;
            st.voice.startFrame = frame;  // this frame's share is counted above
            const double length = st.voice.clip->length();
            if (s.loop && length > 0) st.voice.position = std::fmod(st.voice.position, length);
            Sound(s, st.voice, s.loop);
            Note(s, st.voice.clip, AudioEvent::Play);
        }
    } else if (st.main == MainState::Playing && frame > st.voice.startFrame) {
        st.voice.position += dt * pitch;
    }
    // Not an else branch: a delay that ran out just above arrives here as Playing, so a clip
    // shorter than the leftover time ends in the same call.
    if (st.main == MainState::Playing) {
        const double length = st.voice.clip->length();
        // The backend repeats the sound by itself, so only the position wraps: 2.3 s in a 2 s clip
        // becomes 0.3 s, with no restart. A clip of zero length is kept at 0, as fmod by zero
        // would give NaN.
        if (s.loop) {
            if (st.voice.position >= length)
                st.voice.position = length > 0 ? std::fmod(st.voice.position, length) : 0;
            Sync(s, st.voice, true);
        } else if (st.voice.position >= length - kEndSlack) {
            EndMain(st);
            if (st.destroyWhenDone && s.gameObject()) Destroy(s.gameObject());
        } else {
            Sync(s, st.voice, false);
        }
    } else if (st.main == MainState::Paused && st.resumeTo == MainState::Playing) {
        Sync(s, st.voice, s.loop);
    }

    // One-shots follow the source's current pitch but ignore its loop flag and the state of the
    // main clip. After an erase the index stays, since the next voice has moved into that place.
    for (size_t i = 0; i < st.oneShots.size();) {
        Voice& v = st.oneShots[i];
        if (!v.paused && frame > v.startFrame) v.position += dt * pitch;
        if (v.position >= double(v.clip->length()) - kEndSlack) {
            if (v.handle) C().backend->Release(v.handle);
            st.oneShots.erase(st.oneShots.begin() + std::ptrdiff_t(i));
            continue;
        }
        Sync(s, v, false);
        ++i;
    }
}

// A new run starts silent, headless and with an empty journal.
const bool g_runReset = [] {
    OnNewRun([] {
        Core& c = C();
        // The states go without stopping their handles; replacing the backend on the next line
        // ends whatever it still played.
        c.states.clear();
        c.backend = MakeHeadlessBackend();
        c.journal.clear();
        c.listenerPaused = false;
    });
    // Registered here, beside Audio::Update, so that linking the frame loop's call links the loader too.
    Resources::RegisterLoader<AudioClip>(LoadClipResource, ListClipResources);
    return true;
}();

}  // namespace

// AudioCore ----------------------------------------------------------------------------------------------

void AudioCore::Play(AudioSource& s, double delaySeconds) {
    const char* what = delaySeconds > 0 ? "PlayDelayed" : "Play";
    if (!CanPlay(s, what)) return;
    if (!s.clip) {
        Debug::LogWarning(std::string("AudioSource::") + what + ": \"" + s.name() + "\" has no clip");
        return;
    }
    SourceState& st = Ensure(s);
    // The seek was checked against the clip set at that time. If a shorter one has been assigned
    // since, say a seek to 5 s and now a 3 s clip, playback starts at 3 s and ends in the next
    // update.
    const double startAt = std::min<double>(st.startAt, s.clip->length());
    Cut(st.voice);
    st.voice = Voice{};
    st.voice.clip = s.clip;
    st.voice.position = startAt;
    st.voice.startFrame = Time::frameCount();
    st.startAt = 0;
    st.lastMuted = s.mute;
    if (!std::isfinite(delaySeconds) || delaySeconds < 0) {
        Debug::LogWarning("AudioSource::PlayDelayed: delay " + std::to_string(delaySeconds) + " taken as 0");
        delaySeconds = 0;
    }
    // Neither sound nor journal entry yet: Advance makes both in the frame the delay runs out, so
    // a delayed play that is stopped early leaves no Play entry.
    if (delaySeconds > 0) {
        st.main = MainState::Delayed;
        st.delay = delaySeconds;
        return;
    }
    st.main = MainState::Playing;
    st.delay = 0;
    Sound(s, st.voice, s.loop);
    Note(s, s.clip, AudioEvent::Play);
}

void AudioCore::PlayOneShot(AudioSource& s, const AudioClipPtr& clip, float volumeScale) {
    if (!CanPlay(s, "PlayOneShot")) return;
    if (!clip) {
        Debug::LogWarning("AudioSource::PlayOneShot: \"" + s.name() + "\" was given no clip");
        return;
    }
    if (!std::isfinite(volumeScale) || volumeScale < 0 || volumeScale > 1) {
        Debug::LogWarning("AudioSource::PlayOneShot: volume scale " + std::to_string(volumeScale) +
                          " clamped to 0..1");
        volumeScale = Clamp01(volumeScale);
    }
    SourceState& st = Ensure(s);
    st.lastMuted = s.mute;
    Voice v;
    v.clip = clip;
    v.volumeScale = volumeScale;
    v.startFrame = Time::frameCount();
    st.oneShots.push_back(std::move(v));
    // Started on the stored voice, not on the local one, so that the handle ends up in the list
    // where Advance, Pause and Stop look for it.
    Sound(s, st.oneShots.back(), false);
    Note(s, clip, AudioEvent::OneShot, volumeScale);
}

void AudioCore::Stop(AudioSource& s) {
    SourceState* st = Find(s);
    if (!st) return;
    // Must come before StopAll, which clears the clip and the state this reads.
    if (st->HasSound()) Note(s, st->voice.clip ? st->voice.clip : s.clip, AudioEvent::Stop);
    StopAll(*st);
}

void AudioCore::Pause(AudioSource& s) {
    SourceState* st = Find(s);
    if (!st) return;
    bool any = false;
    if (st->main == MainState::Playing || st->main == MainState::Delayed) {
        // Saved before the state is overwritten. Pausing twice changes nothing the second time, so
        // resumeTo cannot itself become Paused. However many sounds are held, the journal gets one
        // entry.
        st->resumeTo = st->main;
        st->main = MainState::Paused;
        st->voice.paused = true;
        if (st->voice.handle) C().backend->Pause(st->voice.handle);
        any = true;
    }
    for (Voice& v : st->oneShots) {
        if (v.paused) continue;
        v.paused = true;
        if (v.handle) C().backend->Pause(v.handle);
        any = true;
    }
    if (any) Note(s, st->voice.clip ? st->voice.clip : s.clip, AudioEvent::Pause);
}

void AudioCore::UnPause(AudioSource& s) {
    SourceState* st = Find(s);
    if (!st) return;
    bool any = false;
    if (st->main == MainState::Paused) {
        st->main = st->resumeTo;
        st->voice.paused = false;
        // Resumed this frame: the frame's time passed while it was held.
        st->voice.startFrame = Time::frameCount();
        if (st->voice.handle) C().backend->Resume(st->voice.handle);
        any = true;
    }
    for (Voice& v : st->oneShots) {
        if (!v.paused) continue;
        v.paused = false;
        v.startFrame = Time::frameCount();
        if (v.handle) C().backend->Resume(v.handle);
        any = true;
    }
    if (any) Note(s, st->voice.clip ? st->voice.clip : s.clip, AudioEvent::UnPause);
}

// One-shots do not count, and the listener's pause does not change the answer.
bool AudioCore::IsPlaying(const AudioSource& s) {
    const SourceState* st = Find(s);
    return st && (st->main == MainState::Playing || st->main == MainState::Delayed);
}

float AudioCore::GetTime(const AudioSource& s) {
    const SourceState* st = Find(s);
    if (!st) return 0.0f;
    return static_cast<float>(st->main == MainState::Stopped ? st->startAt : st->voice.position);
}

void AudioCore::SetTime(AudioSource& s, float seconds) {
    SourceState* found = Find(s);
    // While stopped, the seek is meant for the clip the next Play will use. Otherwise it applies
    // to the clip being played, which may no longer be the one set on the source.
    const bool stopped = !found || found->main == MainState::Stopped;
    const AudioClipPtr clip = stopped ? s.clip : found->voice.clip;
    if (!clip) {
        Debug::LogWarning("AudioSource::time: \"" + s.name() + "\" has no clip to seek in");
        return;
    }
    SourceState& st = found ? *found : Ensure(s);
    const float length = clip->length();
    // Written as a negation so that NaN fails it too. In a 4 s clip, 7 becomes 4 and -1 becomes 0;
    // NaN and infinity become 0.
    if (!(seconds >= 0.0f && seconds <= length)) {
        const float clamped = std::isfinite(seconds) ? std::clamp(seconds, 0.0f, length) : 0.0f;
        Debug::LogWarning("AudioSource::time: " + std::to_string(seconds) + " s is outside \"" +
                          clip->name() + "\" (0 to " + std::to_string(length) + " s); using " +
                          std::to_string(clamped));
        seconds = clamped;
    }
    if (st.main == MainState::Stopped) {
        st.startAt = seconds;
        return;
    }
    st.voice.position = seconds;
    // A running sound can only move by restarting at the new position. A paused one is restarted
    // and held there, ready to resume. A delayed one just keeps the position until its delay ends.
    const bool sounding =
        st.main == MainState::Playing || (st.main == MainState::Paused && st.resumeTo == MainState::Playing);
    if (sounding) Sound(s, st.voice, s.loop);
}

// Ensure makes the state if needed, so this may come before Play. Only the natural end in Advance
// acts on the flag; Stop does not destroy the object.
void AudioCore::DestroyWhenDone(AudioSource& s) {
    Ensure(s).destroyWhenDone = true;
}

void AudioCore::Forget(AudioSource& s) {
    auto& states = C().states;
    for (auto it = states.begin(); it != states.end(); ++it) {
        if ((*it)->raw != &s) continue;
        StopAll(**it);
        // Without this, a later source created at the same address would be taken for this one by
        // Find.
        states.erase(it);
        return;
    }
}

}  // namespace detail

// Audio ------------------------------------------------------------------------------------------------

const char* AudioEventName(AudioEvent event) {
    switch (event) {
        case AudioEvent::Play:
            return "Play";
        case AudioEvent::OneShot:
            return "OneShot";
        case AudioEvent::Stop:
            return "Stop";
        case AudioEvent::Pause:
            return "Pause";
        case AudioEvent::UnPause:
            return "UnPause";
        case AudioEvent::Mute:
            return "Mute";
        case AudioEvent::Unmute:
            return "Unmute";
    }
    return "?";
}

void Audio::Update(float unscaledDeltaTime) {
    using namespace detail;
    Core& c = C();
    const bool paused = *AudioListener::pause;
    if (paused != c.listenerPaused) {
        c.listenerPaused = paused;
        c.backend->SetAllPaused(paused);
    }
    // While the listener is paused, time stands still but the loop below still runs, so mute
    // changes are noted and new volumes reach the backend. Negative and non-finite times count as
    // 0.
    const double dt = paused || !std::isfinite(unscaledDeltaTime) ? 0.0 : std::max(0.0f, unscaledDeltaTime);
    const int frame = Time::frameCount();
    // Index loop: a Destroy below only marks, so no state goes while this runs.
    for (size_t i = 0; i < c.states.size(); ++i) {
        SourceState& st = *c.states[i];
        AudioSource* s = st.source.Get();
        if (!s) continue;
        if (s->mute != st.lastMuted) {
            st.lastMuted = s->mute;
            if (st.HasSound())
                Note(*s, st.voice.clip ? st.voice.clip : s->clip,
                     s->mute ? AudioEvent::Mute : AudioEvent::Unmute);
        }
        Advance(st, *s, dt, frame);
    }
    // After the loop, so that sounds released in this update are already known to the backend.
    c.backend->Tick();
}

bool Audio::UseMixer(const std::string& driver) {
    using namespace detail;
    Core& c = C();
    if (std::string_view(c.backend->Name()) == "mixer") return true;
    auto mixer = MakeMixerBackend(driver);
    if (!mixer) return false;
    // What plays now moves over to the device.
    for (auto& st : c.states) {
        // Zeroed without a Stop because the numbers belong to the old backend. Both backends count
        // from 1, so a stale 1 passed to the mixer by Cut could stop another source's new sound.
        st->voice.handle = 0;
        for (Voice& v : st->oneShots) v.handle = 0;
    }
    c.backend = std::move(mixer);
    // Set before the restarts below, so that sounds moved over during a listener pause start held.
    c.backend->SetAllPaused(c.listenerPaused);
    for (auto& st : c.states) {
        AudioSource* s = st->source.Get();
        if (!s) continue;
        if (st->main == MainState::Playing ||
            (st->main == MainState::Paused && st->resumeTo == MainState::Playing))
            Sound(*s, st->voice, s->loop);
        for (Voice& v : st->oneShots) Sound(*s, v, false);
    }
    return true;
}

void Audio::Shutdown() {
    using namespace detail;
    Core& c = C();
    // Cut while the backend that owns the handles is still there; replacing it then closes the
    // device. The states and the journal remain, and a later Play runs headless.
    for (auto& st : c.states) StopAll(*st);
    c.backend = MakeHeadlessBackend();
}

const char* Audio::BackendName() {
    return detail::C().backend->Name();
}

int Audio::ChannelsInUse() {
    return detail::C().backend->ChannelsInUse();
}

const std::vector<AudioJournalEntry>& Audio::Journal() {
    return detail::C().journal;
}

void Audio::ClearJournal() {
    detail::C().journal.clear();
}

int Audio::CountJournal(AudioEvent kind, std::string_view source) {
    int n = 0;
    for (const auto& e : detail::C().journal)
        if (e.kind == kind && (source.empty() || e.source == source)) ++n;
    return n;
}

}  // namespace engine
