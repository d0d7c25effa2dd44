// The --script reader on arbitrary text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/debug/debug.h"
#include "engine/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Initialised once per process, so stderr output is off before the first input is parsed.
    static const bool quiet = [] {
        engine::Debug::SetStderr(false);
        return true;
    }();
    (void)quiet;
    // Fresh for each input, so no events or error text carry over between runs.
    std::vector<engine::ScriptEvent> events;
    std::string error;
    (void)engine::ParseInputScript(std::string_view(reinterpret_cast<const char*>(data), size), events,
                                   error);
    return 0;
}
