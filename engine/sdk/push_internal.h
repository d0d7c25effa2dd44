#pragma once
// The push-message file reader, apart from the stand-in so a fuzz target can drive it, and the
// stand-in's poll.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/sdk/sdk.h"

namespace engine::sdk::detail {

/// A message from push/ file bytes: {"notification": {"title", "body"}, "from", "link", "data": {...}},
/// every part optional (null reads as absent), data in the file's key order, texts as strings (numbers
/// and booleans are taken as their JSON text). nullopt, with the reason in `why`, for anything else.
/// Pure: no log, no I/O.
std::optional<PushMessage> ParsePushMessage(std::span<const uint8_t> bytes, std::string* why = nullptr);

/// Delivers the waiting files of push/ while a message handler is subscribed (sdk::Poll calls it).
void PollPush();

}  // namespace engine::sdk::detail
