/*
 * Wraps OpenSSL's one-shot digests and a hand-written Base64 codec behind static functions that
 * share no state. The text overloads view their characters as bytes without copying and go through
 * the byte versions, so text is hashed or encoded exactly as stored, with no terminator. Digest
 * failures are only logged, while Base64Decode also tells its caller through an empty optional.
 */
#include "engine/crypto/crypto.h"

#include <openssl/evp.h>

#include "engine/debug/debug.h"

namespace engine {
namespace {

// N must equal the output size of md, since EVP_Digest writes straight into the array. A failure
// is logged and the array is returned all the same.
template <size_t N>
std::array<uint8_t, N> Digest(const EVP_MD* md, std::span<const uint8_t> data) {
    std::array<uint8_t, N> out{};
    unsigned int len = 0;
    if (!EVP_Digest(data.data(), data.size(), out.data(), &len, md, nullptr) || len != N)
        Debug::LogError("Crypto: digest failed");
    return out;
}

// The span borrows the text's memory, so it must not outlive it.
std::span<const uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Inverse of kAlphabet: 'a' gives 26, '0' gives 52, and -1 marks a character outside it, '='
// included.
int Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::array<uint8_t, 16> Crypto::Md5(std::span<const uint8_t> data) {
    return Digest<16>(EVP_md5(), data);
}
std::array<uint8_t, 32> Crypto::Sha256(std::span<const uint8_t> data) {
    return Digest<32>(EVP_sha256(), data);
}
std::string Crypto::Md5Hex(std::string_view text) {
    return ToHex(Md5(Bytes(text)));
}
std::string Crypto::Sha256Hex(std::string_view text) {
    return ToHex(Sha256(Bytes(text)));
}

std::string Crypto::ToHex(std::span<const uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

std::string Crypto::Base64Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Three bytes become one 24-bit number, read as four 6-bit indices from the top: "Man" is
        // 0x4D616E, giving 19, 22, 5, 46, or "TWFu".
        uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int s = 18; s >= 0; s -= 6) out.push_back(kAlphabet[(v >> s) & 63]);
    }
    // One or two bytes are left, and the missing low bits count as zero: "M" alone gives 19 and
    // 16, then "TQ==".
    if (size_t rest = bytes.size() - i) {
        uint32_t v = bytes[i] << 16 | (rest == 2 ? bytes[i + 1] << 8 : 0);
        out.push_back(kAlphabet[(v >> 18) & 63]);
        out.push_back(kAlphabet[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Crypto::Base64Encode(std::string_view text) {
    return Base64Encode(Bytes(text));
}

std::optional<std::vector<uint8_t>> Crypto::Base64Decode(std::string_view text) {
    auto fail = [](const char* why) -> std::optional<std::vector<uint8_t>> {
        Debug::LogError(std::string("Crypto: not Base64: ") + why);
        return std::nullopt;
    };
    // Empty text passes and decodes to an empty vector, not nullopt.
    if (text.size() % 4 != 0) return fail("length is not a multiple of 4");
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; ++k) {
            char c = text[i + k];
            // Elsewhere '=' falls through and is refused, either as data after padding or by
            // Value.
            if (c == '=' && last && k >= 2) {
                v[k] = 0;
                ++pad;
                continue;
            }
            if (pad) return fail("data after padding");
            v[k] = Value(c);
            if (v[k] < 0) return fail("a character outside the alphabet");
        }
        // For "TR==" v[1] is 17, whose low four bits are not zero, so the check below refuses it.
        uint32_t n = (v[0] << 18) | (v[1] << 12) | (v[2] << 6) | v[3];
        out.push_back(static_cast<uint8_t>(n >> 16));
        if (pad < 2) out.push_back(static_cast<uint8_t>(n >> 8));
        if (pad < 1) out.push_back(static_cast<uint8_t>(n));
        // Unused bits of a padded group must be zero, so every text has one meaning.
        if ((pad == 1 && (v[2] & 3)) || (pad == 2 && (v[1] & 15))) return fail("non-canonical padding bits");
    }
    return out;
}

}  // namespace engine
