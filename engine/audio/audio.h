#pragma once
// Audio: clips, sources, the listener, and the backends that make them heard.
//
// [SECTION] AudioClip: float PCM loaded by resource path, from a file, from bytes, or made in code
// [SECTION] AudioSource: the component that plays clips (main clip, one-shots, delayed play, seek)
// [SECTION] AudioListener: master volume and pause
// [SECTION] Audio: the per-frame update, the backend choice and the journal tests read
//
// Timeline. Every source keeps its own timeline on the engine's unscaled clock, whatever the backend:
// a playing clip advances by unscaledDeltaTime * pitch on each Audio::Update of a frame later than the
// one it started in, so a clip of length L at pitch p ends (isPlaying false) after L / p seconds of
// frames. A time scale of 0 does not stop sounds; AudioListener::pause does. The backend only renders:
// headless (the default) plays nothing, the SDL2_mixer backend gives each playing sound a mixer channel.
//
// State is per run: a new run stops every sound, empties the journal, closes the mixer and returns to
// the headless backend. Main thread only.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/run.h"

namespace engine {

// [SECTION] AudioClip ---------------------------------------------------------------------------------

class AudioClip;
/// Clips are shared; identity is the pointer.
using AudioClipPtr = std::shared_ptr<AudioClip>;

/// Sound as float PCM in [-1, 1], channels interleaved. Resources::Load<AudioClip>("Sounds/click")
/// finds Paths::ResourcesPath() + "/Sounds/click.wav" (or .ogg), cached for the run.
class AudioClip {
  public:
    /// A silent clip of `lengthSamples` frames; null (logged) unless every argument is positive and
    /// channels is at most 8.
    [[nodiscard]] static AudioClipPtr Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    /// Decodes a .wav or .ogg file (told apart by content); null (logged) when it cannot be read or decoded.
    [[nodiscard]] static AudioClipPtr FromFile(const std::string& filePath);
    /// Decodes WAV (PCM 8/16/24/32-bit, float 32/64-bit) or Ogg Vorbis bytes; null (logged) otherwise.
    [[nodiscard]] static AudioClipPtr FromBytes(std::string name, std::span<const std::uint8_t> bytes);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    /// Seconds: samples() / frequency().
    float length() const;
    /// Frames (one value per channel each), as the original counts samples.
    int samples() const { return samples_; }
    int channels() const { return channels_; }
    /// Frames per second.
    int frequency() const { return frequency_; }
    /// samples() * channels() values, interleaved.
    const std::vector<float>& data() const { return data_; }

    /// Copies `values` (interleaved) in from frame `offsetSamples`; values past the end are dropped
    /// with a warning. False (logged) for an offset outside the clip.
    bool SetData(std::span<const float> values, int offsetSamples = 0);
    /// Copies interleaved values out from frame `offsetSamples` into `out`; past the end reads 0.
    bool GetData(std::span<float> out, int offsetSamples = 0) const;

  private:
    AudioClip() = default;
    std::string name_;
    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    std::vector<float> data_;
};

// [SECTION] AudioSource --------------------------------------------------------------------------------

/// Plays clips. One main clip (Play, PlayDelayed, Pause, time) plus any number of one-shots on top.
/// An object may carry several sources. Fields are read on every Audio::Update, so changes made while
/// playing take effect by the end of the frame. A disabled or inactive source plays nothing (Play logs);
/// disabling it stops its sounds.
class AudioSource : public Component {
  public:
    /// The clip Play uses; it stays set after the clip ends.
    AudioClipPtr clip;
    bool loop = false;
    /// Playback speed and pitch, 0..4 (two octaves up and a bit); 2 plays twice as fast (and ends in half the
    /// time).
    float pitch = 1.0f;
    /// 0..1, scales every sound of this source.
    float volume = 1.0f;
    /// Silences the source; its timeline runs on.
    bool mute = false;
    /// Plays `clip` each time the source is enabled (when its object wakes, and after re-enabling).
    bool playOnAwake = true;

    /// Starts `clip` from the start (or from a time set while stopped), cutting the main clip that
    /// was playing; one-shots go on.
    void Play();
    /// Scene-bound calls (a button's or an event trigger's): "Play" and "Stop".
    bool HandleMessage(std::string_view name, const MessageArg& arg) override;
    /// As Play after `delaySeconds` of unscaled time; isPlaying is true during the delay.
    void PlayDelayed(float delaySeconds);
    /// Plays `clip` once over whatever this source plays, at volume * volumeScale (0..1). It follows
    /// the source's pitch, mute, pause and Stop, and does not count for isPlaying or time.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1.0f);
    /// Ends the main clip and every one-shot; time goes back to 0.
    void Stop();
    /// Holds the main clip and the one-shots where they are; isPlaying turns false.
    void Pause();
    /// Resumes from the paused position.
    void UnPause();

    /// True while the main clip plays or waits out its delay; false while paused.
    bool isPlaying() const;
    /// Seconds into the main clip (0 when stopped).
    float time() const;
    /// Seeks; clamped to [0, clip length] (logged when outside). While stopped, the next Play starts there.
    void SetTime(float seconds);

    /// Plays `clip` at a world position on a temporary object ("One shot audio") that is destroyed when
    /// the clip ends. A null clip is logged and nothing is made.
    static void PlayClipAtPoint(const AudioClipPtr& clip, Vector3 position, float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    ~AudioSource() override;
};

// [SECTION] AudioListener -------------------------------------------------------------------------------

/// The ears of the scene. Sounds play whether or not one exists; the statics act on every source.
class AudioListener : public Component {
  public:
    /// Master volume, 0..1 (values outside are clamped when used). 1 at the start of a run.
    static RunValue<float> volume;
    /// Holds every sound and every timeline while true. False at the start of a run.
    static RunValue<bool> pause;
};

// [SECTION] Audio ------------------------------------------------------------------------------------

/// What a journal entry records.
enum class AudioEvent {
    Play,     ///< the main clip started sounding (for PlayDelayed: when the delay ran out)
    OneShot,  ///< a one-shot started
    Stop,     ///< Stop (or disabling) ended something that was playing, delayed or paused
    Pause,
    UnPause,
    Mute,  ///< `mute` turned on while the source had sounds
    Unmute,
};
const char* AudioEventName(AudioEvent event);

/// One thing a source did, in order.
struct AudioJournalEntry {
    int frame = 0;       ///< Time::frameCount() when it happened
    std::string source;  ///< the source's object name
    std::string clip;    ///< the clip's name (empty if none)
    AudioEvent kind = AudioEvent::Play;
    float volume = 1.0f;  ///< source volume (times the one-shot's scale), listener volume excluded
    bool muted = false;   ///< the source was muted at the time
};

class Audio {
  public:
    /// Advances every timeline by `unscaledDeltaTime` seconds, ends finished clips, pushes volume and
    /// pitch changes to the backend. Called once a frame by the frame loop, after LateUpdate.
    static void Update(float unscaledDeltaTime);

    /// Opens the audio device through SDL2_mixer for this run (window mode). `driver` names an SDL audio
    /// driver ("dummy", "pulseaudio"); empty lets SDL choose. On failure logs one line and stays
    /// headless. True when the mixer is in use afterwards.
    static bool UseMixer(const std::string& driver = {});
    /// Stops every sound, closes the mixer and returns to the headless backend (also done by a new run).
    static void Shutdown();
    /// "headless" or "mixer".
    static const char* BackendName();
    /// Sounds the backend is rendering now: one per playing (or paused) main clip and one-shot. With the
    /// mixer this is the number of mixer channels held.
    static int ChannelsInUse();

    /// What sources did this run, oldest first; keeps at least the latest 10000 entries.
    static const std::vector<AudioJournalEntry>& Journal();
    static void ClearJournal();
    /// Journal entries of one kind, optionally of one source (object name).
    static int CountJournal(AudioEvent kind, std::string_view source = {});
};

}  // namespace engine
