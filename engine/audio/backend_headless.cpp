// The headless backend: no device, only the handles, so that channel counts match the mixer's.
#include <set>

#include "engine/audio/audio_backend.h"

namespace engine::detail {

namespace {

class HeadlessBackend final : public AudioBackend {
  public:
    const char* Name() const override { return "headless"; }
    int Start(const AudioClip&, double, float, float, bool) override {
        live_.insert(next_);
        return next_++;
    }
    void Stop(int handle) override { live_.erase(handle); }
    void Release(int handle) override { live_.erase(handle); }
    void Pause(int) override {}
    void Resume(int) override {}
    void SetVolume(int, float) override {}
    void SetAllPaused(bool) override {}
    int ChannelsInUse() const override { return static_cast<int>(live_.size()); }

  private:
    std::set<int> live_;
    int next_ = 1;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeHeadlessBackend() {
    return std::make_unique<HeadlessBackend>();
}

}  // namespace engine::detail
