#pragma once
// The remote-settings document reader, apart from the cloud stand-in so a fuzz target can drive it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace engine::sdk::detail {

/// The document when `bytes` are one JSON object (UTF-8, an optional byte-order mark); nullopt for
/// anything else: empty, malformed, truncated, or JSON that is not an object. Pure: no log, no I/O.
std::optional<nlohmann::json> ParseRemoteSettingsDocument(std::span<const uint8_t> bytes);

}  // namespace engine::sdk::detail
