// The SDL2_mixer backend: one mixer channel per sound, each sound rendered to the device's format
// (resampled for its pitch) when it starts.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/debug/debug.h"

namespace engine::detail {

namespace {

constexpr int kFirstChannels = 16;
// A longer render is refused: clips here are seconds long, a render of this size is a mistake.
constexpr size_t kMaxRenderFrames = size_t(48000) * 60 * 20;

// The chunk points into `bytes`, so the two live and die together and cannot be copied. The
// destructor frees the chunk first; the samples go after it, when the members are destroyed.
struct Pcm {
    std::vector<uint8_t> bytes;
    Mix_Chunk* chunk = nullptr;
    Pcm() = default;
    Pcm(const Pcm&) = delete;
    Pcm& operator=(const Pcm&) = delete;
    ~Pcm() {
        if (chunk) Mix_FreeChunk(chunk);  // QuickLoad chunks do not own `bytes`
    }
};

// Moving a Sound between the maps moves only the pointers. The samples stay where they are, so the
// mixer can go on reading them meanwhile.
struct Sound {
    int channel = -1;
    std::unique_ptr<Pcm> first;  // from the start offset to the end
    std::unique_ptr<Pcm> loop;   // the whole clip, looped after `first` when the sound loops from an offset
    bool looping = false;
    bool paused = false;
};

class MixerBackend final : public AudioBackend {
  public:
    MixerBackend(int frequency, Uint16 format, int channels)
        : frequency_(frequency), format_(format), deviceChannels_(channels) {
        owners_.assign(size_t(Mix_AllocateChannels(kFirstChannels)), 0);
    }

    ~MixerBackend() override {
        // The order matters: playback halts before the samples it reads are freed, and the chunks
        // are freed while the mixer is still open.
        Mix_HaltChannel(-1);
        sounds_.clear();
        draining_.clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    const char* Name() const override { return "mixer"; }

    int Start(const AudioClip& clip, double offset, float pitch, float volume, bool loop) override {
        // Everything is rendered before a channel is chosen, so a failed render leaves the
        // channels and the maps as they were.
        auto first = Render(clip, offset, pitch);
        if (!first) return 0;
        Sound sound;
        sound.looping = loop;
        // A 4 s clip looped from 1 s needs two renders: the 3 s that remain, played once, and the
        // full 4 s that Tick repeats afterwards. From offset 0 the first render is already the
        // whole clip and loops on its own.
        if (loop && offset > 0) {
            sound.loop = Render(clip, 0.0, pitch);
            if (!sound.loop) return 0;
        }
        const int channel = FreeChannel();
        // A channel keeps the level of its last sound, so the new one is set before the first
        // sample plays.
        Mix_Volume(channel, Level(volume));
        const bool wholeLoop = loop && !sound.loop;
        if (Mix_PlayChannel(channel, first->chunk, wholeLoop ? -1 : 0) < 0) {
            Debug::LogError(std::string("Audio: the mixer cannot play \"") + clip.name() +
                            "\": " + Mix_GetError());
            return 0;
        }
        // A sound started during the listener's pause has to wait with the rest;
        // SetAllPaused(false) lets it go.
        if (allPaused_) Mix_Pause(channel);
        sound.channel = channel;
        sound.first = std::move(first);
        const int handle = next_++;
        owners_[size_t(channel)] = handle;
        sounds_[handle] = std::move(sound);
        return handle;
    }

    void Stop(int handle) override {
        auto it = sounds_.find(handle);
        if (it == sounds_.end()) return;
        Mix_HaltChannel(it->second.channel);  // returns once the mixer let go of the chunk
        owners_[size_t(it->second.channel)] = 0;
        sounds_.erase(it);
    }

    void Release(int handle) override {
        auto it = sounds_.find(handle);
        if (it == sounds_.end()) return;
        const int channel = it->second.channel;
        owners_[size_t(channel)] = 0;
        // Its samples must live until the channel is done, so a sound still playing moves to
        // draining_ until Tick finds it finished. ChannelsInUse stops counting it at once, as the
        // headless backend does.
        if (Mix_Playing(channel)) draining_[channel] = std::move(it->second);
        sounds_.erase(it);
    }

    void Pause(int handle) override {
        if (Sound* s = Find(handle)) {
            s->paused = true;
            Mix_Pause(s->channel);
        }
    }

    void Resume(int handle) override {
        if (Sound* s = Find(handle)) {
            s->paused = false;
            // During the listener's pause only the flag changes. The channel starts again when
            // SetAllPaused(false) finds the sound not paused.
            if (!allPaused_) Mix_Resume(s->channel);
        }
    }

    void SetVolume(int handle, float volume) override {
        if (Sound* s = Find(handle)) Mix_Volume(s->channel, Level(volume));
    }

    void SetAllPaused(bool paused) override {
        allPaused_ = paused;
        if (paused) {
            Mix_Pause(-1);
            return;
        }
        // Only sounds without a pause of their own go on, which is why Mix_Resume(-1) would be
        // wrong here. Draining sounds have no handle left to resume them by, so they go on
        // regardless.
        for (auto& [handle, s] : sounds_)
            if (!s.paused) Mix_Resume(s.channel);
        for (auto& [channel, s] : draining_) Mix_Resume(channel);
    }

    int ChannelsInUse() const override { return static_cast<int>(sounds_.size()); }

    void Tick() override {
        for (auto it = draining_.begin(); it != draining_.end();) {
            if (Mix_Playing(it->first)) {
                ++it;
            } else {
                it = draining_.erase(it);
            }
        }
        // A loop that started from an offset goes on with the whole clip once the first part is done.
        for (auto& [handle, s] : sounds_) {
            // A set `loop` means the hand-over is still to come; the move below empties it, so
            // this happens once per sound.
            if (!s.loop || s.paused || allPaused_ || Mix_Playing(s.channel)) continue;
            Mix_PlayChannel(s.channel, s.loop->chunk, -1);
            // After the new chunk has started, since this frees the first part's samples.
            s.first = std::move(s.loop);
        }
    }

  private:
    static int Level(float volume) {
        // The mixer's scale ends at 128, so 0.5 becomes 64.
        return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    Sound* Find(int handle) {
        auto it = sounds_.find(handle);
        return it == sounds_.end() ? nullptr : &it->second;
    }

    // Gives a channel that nothing owns, drains or plays on. When all are busy the count doubles:
    // with 16 taken it grows to 32 and channel 16 is returned, so no running sound is cut to make
    // room.
    int FreeChannel() {
        for (size_t i = 0; i < owners_.size(); ++i) {
            const int ch = int(i);
            if (owners_[i] == 0 && !draining_.count(ch) && !Mix_Playing(ch)) return ch;
        }
        const size_t first = owners_.size();
        owners_.resize(size_t(Mix_AllocateChannels(int(first) * 2)), 0);
        return int(first);
    }

    // The clip resampled for its pitch (see Resample), in the device's sample format.
    std::unique_ptr<Pcm> Render(const AudioClip& clip, double offset, float pitch) {
        // Clip frames passed per device frame: a 22050 Hz clip at pitch 2 on a 44100 Hz device
        // gives 1, at pitch 1 it gives 0.5.
        const double step = double(clip.frequency()) * pitch / double(frequency_);
        const double start = std::clamp(offset * clip.frequency(), 0.0, double(clip.samples()));
        // Tested before Resample allocates anything. Two minutes at 44100 Hz and pitch 0.05 on a
        // 44100 Hz device would need 105,840,000 frames, over the limit of 57,600,000.
        if ((double(clip.samples()) - start) / step > double(kMaxRenderFrames)) {
            Debug::LogError("Audio: \"" + clip.name() + "\" is too long to play at pitch " +
                            std::to_string(pitch));
            return nullptr;
        }
        const std::vector<float> values = Resample(clip, offset, pitch, frequency_, deviceChannels_);
        const bool f32 = format_ == AUDIO_F32SYS;
        const size_t bytesPerValue = f32 ? 4 : 2;
        auto pcm = std::make_unique<Pcm>();
        // An empty chunk would end at once; one silent frame keeps the channel's life simple.
        const size_t n = std::max<size_t>(values.size(), size_t(deviceChannels_));
        pcm->bytes.assign(n * bytesPerValue, 0);
        uint8_t* out = pcm->bytes.data();
        for (const float v : values) {
            if (f32) {
                std::memcpy(out, &v, 4);
            } else {
                // Resample keeps values within -1..1, so the result lies between -32767 and 32767
                // and fits.
                const int16_t s = int16_t(std::lround(v * 32767.0f));
                std::memcpy(out, &s, 2);
            }
            out += bytesPerValue;
        }
        // The chunk refers to this buffer without copying it, so `bytes` must not be resized from
        // here on.
        pcm->chunk = Mix_QuickLoad_RAW(pcm->bytes.data(), Uint32(pcm->bytes.size()));
        if (!pcm->chunk) {
            Debug::LogError(std::string("Audio: the mixer refused \"") + clip.name() +
                            "\": " + Mix_GetError());
            return nullptr;
        }
        return pcm;
    }

    int frequency_;
    Uint16 format_;
    int deviceChannels_;
    bool allPaused_ = false;
    int next_ = 1;
    std::vector<int> owners_;  // per mixer channel: the handle playing there, 0 for none
    std::map<int, Sound> sounds_;
    std::map<int, Sound> draining_;  // by channel: released sounds finishing their last samples
};

}  // namespace

std::vector<float> Resample(const AudioClip& clip, double offsetSeconds, float pitch, int deviceFrequency,
                            int deviceChannels) {
    const int clipChannels = clip.channels();
    const size_t frames = size_t(clip.samples());
    std::vector<float> out;
    if (frames == 0 || !(pitch > 0) || deviceFrequency <= 0 || deviceChannels <= 0) return out;
    const double step = double(clip.frequency()) * pitch / double(deviceFrequency);
    const double start = std::clamp(offsetSeconds * clip.frequency(), 0.0, double(frames));
    // With 10 frames, start 3 and step 2 this gives 3 output frames, read at 3, 5 and 7. An offset
    // at or past the end gives none.
    const size_t outFrames = size_t(std::max(0.0, std::floor((double(frames) - start) / step)));
    out.reserve(outFrames * size_t(deviceChannels));
    const std::vector<float>& data = clip.data();
    auto value = [&](size_t frame, int channel) {
        return data[frame * size_t(clipChannels) + size_t(channel)];
    };
    for (size_t i = 0; i < outFrames; ++i) {
        const double at = start + double(i) * step;
        const size_t i0 = std::min(size_t(at), frames - 1);
        // The last frame has no successor and is blended with itself. With 4 frames and step 0.5
        // the final read at 3.5 just holds frame 3.
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const float t = float(at - double(i0));
        for (int c = 0; c < deviceChannels; ++c) {
            float v = 0;
            if (clipChannels == 1 || deviceChannels > 1) {
                // Wraps around the clip's channels: mono feeds each device channel from 0, and
                // stereo on four channels gives 0, 1, 0, 1. Averaging is left to a device with one
                // channel.
                const int from = c % clipChannels;
                v = value(i0, from) + (value(i1, from) - value(i0, from)) * t;
            } else {
                for (int k = 0; k < clipChannels; ++k) v += value(i0, k) + (value(i1, k) - value(i0, k)) * t;
                v /= float(clipChannels);
            }
            out.push_back(std::clamp(v, -1.0f, 1.0f));
        }
    }
    return out;
}

std::unique_ptr<AudioBackend> MakeMixerBackend(const std::string& driver) {
    if (!driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    const int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
    // The driver choice is meant for this one initialisation, so the hint is reset whether it
    // worked or not.
    if (!driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (init != 0) {
        Debug::LogWarning(std::string("Audio: no audio device (") + SDL_GetError() +
                          "); sound stays off (headless)");
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Debug::LogWarning(std::string("Audio: cannot open the mixer (") + Mix_GetError() +
                          "); sound stays off (headless)");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // Rendering follows what the mixer reports here, not what was asked for above. Each failure
    // closes what was opened so far; on success the backend's destructor takes over that duty.
    Mix_QuerySpec(&frequency, &format, &channels);
    if ((format != AUDIO_S16SYS && format != AUDIO_F32SYS) || frequency <= 0 || channels <= 0) {
        Debug::LogWarning("Audio: the device's format (" + std::to_string(format) + ", " +
                          std::to_string(frequency) + " Hz, " + std::to_string(channels) +
                          " channels) is not one we render; sound stays off");
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    return std::make_unique<MixerBackend>(frequency, format, channels);
}

}  // namespace engine::detail
