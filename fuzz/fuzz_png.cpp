// The picture decoder on arbitrary bytes (downloaded pictures and saved pages pass through it).
#include <cstdint>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/render/render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Debug::SetStderr(false);
        return true;
    }();
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);
    (void)engine::DecodeImage(bytes, "fuzz", 16u << 20);
    return 0;
}
