// The WAV and Ogg readers on arbitrary bytes.
#include <cstdint>
#include <span>

#include "engine/audio/audio.h"
#include "engine/debug/debug.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetStderr(false);
        return true;
    }();
    (void)quiet;
    (void)engine::AudioClip::FromBytes("fuzz", std::span<const uint8_t>(data, size));
    return 0;
}
