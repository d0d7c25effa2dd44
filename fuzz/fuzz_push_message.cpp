// The push-message reader on arbitrary push/*.json bytes: it must give a message or refuse with a
// reason, never crash; a message read keeps every data entry it found.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/sdk/push_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why;
    auto message = engine::sdk::detail::ParsePushMessage(std::span<const uint8_t>(data, size), &why);
    if (!message && why.empty()) __builtin_trap();
    if (message)
        for (const auto& [key, value] : message->data) (void)(key.size() + value.size());
    return 0;
}
