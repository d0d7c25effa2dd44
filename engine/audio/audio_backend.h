#pragma once
// The layer that renders what the timelines say. Internal to engine/audio.
//
// The core owns every decision (what plays, where, how loud, when it ends); a backend starts, cuts,
// pauses and re-levels sounds by handle. Handles are positive and never reused by one backend.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine::detail {

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    /// Starts `clip` at `offsetSeconds` into it; 0 when it cannot start (already logged).
    virtual int Start(const AudioClip& clip, double offsetSeconds, float pitch, float volume, bool loop) = 0;
    /// Cuts the sound now and forgets the handle.
    virtual void Stop(int handle) = 0;
    /// The timeline says the sound is over: it may finish its last samples; the handle is forgotten.
    virtual void Release(int handle) = 0;
    virtual void Pause(int handle) = 0;
    virtual void Resume(int handle) = 0;
    /// 0..1, everything included (mute, listener volume).
    virtual void SetVolume(int handle, float volume) = 0;
    /// The listener's pause: holds every sound, without touching the sounds' own pause.
    virtual void SetAllPaused(bool paused) = 0;
    /// Handles held (started, not stopped or released).
    virtual int ChannelsInUse() const = 0;
    /// Once per Audio::Update: reclaims what finished.
    virtual void Tick() {}
};

/// The mixer's linear resampling: `clip` from `offsetSeconds` on, played at `pitch`, as interleaved
/// values in -1..1 at the device's rate; mono spreads to every device channel, more channels fold down
/// to mono by averaging.
std::vector<float> Resample(const AudioClip& clip, double offsetSeconds, float pitch, int deviceFrequency,
                            int deviceChannels);

/// Plays nothing; keeps the handles so channel counts read the same as with the mixer.
std::unique_ptr<AudioBackend> MakeHeadlessBackend();
/// Opens SDL's audio and the mixer; null (logged) when either fails.
std::unique_ptr<AudioBackend> MakeMixerBackend(const std::string& driver);

}  // namespace engine::detail
