#pragma once
// Digests and Base64 on OpenSSL: MD5 and SHA-256 (raw bytes or lower-case hex), Base64 with padding.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Crypto {
  public:
    static std::array<uint8_t, 16> Md5(std::span<const uint8_t> data);
    static std::array<uint8_t, 32> Sha256(std::span<const uint8_t> data);
    static std::string Md5Hex(std::string_view text);
    static std::string Sha256Hex(std::string_view text);
    /// Lower-case hex of any bytes.
    static std::string ToHex(std::span<const uint8_t> bytes);

    /// Standard alphabet, '=' padding, no line breaks.
    static std::string Base64Encode(std::span<const uint8_t> bytes);
    static std::string Base64Encode(std::string_view text);
    /// Strict: the standard alphabet with correct padding only; nullopt (logged) otherwise.
    static std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text);
};

}  // namespace engine
