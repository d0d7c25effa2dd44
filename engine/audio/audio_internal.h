#pragma once
// What the files of engine/audio share. Internal.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine::detail {

/// Resources' loader and lister for AudioClip (.wav, then .ogg, under Paths::ResourcesPath()).
std::shared_ptr<AudioClip> LoadClipResource(const std::string& path);
std::vector<std::string> ListClipResources(const std::string& folder);

/// The timelines of every source that has played this run. AudioSource forwards to these.
struct AudioCore {
    static void Play(AudioSource& source, double delaySeconds);
    static void PlayOneShot(AudioSource& source, const AudioClipPtr& clip, float volumeScale);
    static void Stop(AudioSource& source);
    static void Pause(AudioSource& source);
    static void UnPause(AudioSource& source);
    static bool IsPlaying(const AudioSource& source);
    static float GetTime(const AudioSource& source);
    static void SetTime(AudioSource& source, float seconds);
    /// The source's object is destroyed once its main clip ends.
    static void DestroyWhenDone(AudioSource& source);
    /// The source's memory is going: its sounds are cut without a journal entry.
    static void Forget(AudioSource& source);
};

}  // namespace engine::detail
