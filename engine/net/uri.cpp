/*
 * Splits absolute addresses into pieces, rebuilds them in one canonical form, and converts percent
 * escapes both ways. Parse stores host, path, query and fragment as they were escaped in the
 * input, so decoding is a separate call to Unescape and building an address escapes what still
 * needs it. Failures don't throw: Parse logs a warning and returns a Uri whose valid flag is
 * false, which callers must test before using the pieces.
 */
#include <cctype>

#include "engine/debug/debug.h"
#include "engine/net/net.h"

namespace engine {
namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// bytes above 127 can be in a plain char.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Returns -1 for a non-hex character, which Unescape uses to leave a malformed escape alone.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

const char* kHex = "0123456789ABCDEF";

// Writes the high four bits first: byte 0xC3 gives 12 and 3, so "%C3".
void AppendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

// Characters a URI may carry as they are (reserved and unreserved sets, plus "%" of existing escapes).
bool UriSafe(unsigned char c) {
    if (std::isalnum(c)) return true;
    return std::string_view("-._~:/?#[]@!$&'()*+,;=%").find(static_cast<char>(c)) != std::string_view::npos;
}

// Works byte by byte, so a two-byte UTF-8 character becomes two escapes. An existing "%20" passes
// through unchanged because "%" counts as safe, which avoids double escaping.
std::string EscapeUnsafe(std::string_view s) {
    std::string out;
    for (unsigned char c : s) {
        if (c < 128 && UriSafe(c))
            out += static_cast<char>(c);
        else
            AppendEscaped(out, c);
    }
    return out;
}

int DefaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return -1;
}

}  // namespace

Uri Uri::Parse(std::string_view text) {
    Uri u;
    size_t colon = text.find(':');
    bool schemeOk =
        colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(text[0]));
    // The loop ends at the first bad character, because schemeOk is also its condition.
    for (size_t i = 0; schemeOk && i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        schemeOk = std::isalnum(c) || c == '+' || c == '-' || c == '.';
    }
    if (!schemeOk || text.substr(colon + 1, 2) != "//") {
        Debug::LogWarning("Uri::Parse: not an absolute address: \"" + std::string(text) + "\"");
        return u;
    }
    u.scheme = Lower(text.substr(0, colon));
    std::string_view rest = text.substr(colon + 3);
    // The fragment is cut off before the query is looked for, since a "?" after "#" belongs to the
    // fragment. Likewise the query goes before the path, so a "/" inside it can't end the
    // authority.
    size_t hash = rest.find('#');
    if (hash != std::string_view::npos) {
        u.fragment = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    size_t q = rest.find('?');
    if (q != std::string_view::npos) {
        u.query = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    u.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    // User info is dropped here and isn't stored, so AbsoluteUri can't give it back.
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    size_t portColon = authority.rfind(':');
    // A colon with "]" after it is inside an IPv6 literal: "[::1]" has no port, while "[::1]:80"
    // has port 80.
    if (portColon != std::string_view::npos && authority.find(']', portColon) == std::string_view::npos) {
        std::string_view digits = authority.substr(portColon + 1);
        authority = authority.substr(0, portColon);
        if (!digits.empty()) {
            int port = 0;
            for (char c : digits) {
                // Testing the range before each multiplication keeps port at 655359 or less, so a
                // long run of digits can't overflow the int.
                if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535) {
                    Debug::LogWarning("Uri::Parse: bad port in \"" + std::string(text) + "\"");
                    return Uri{};
                }
                port = port * 10 + (c - '0');
            }
            if (port > 65535) {
                Debug::LogWarning("Uri::Parse: bad port in \"" + std::string(text) + "\"");
                return Uri{};
            }
            u.port = port;
        }
    }
    u.host = Lower(authority);
    if (u.host.empty() && u.scheme != "file") {
        Debug::LogWarning("Uri::Parse: no host in \"" + std::string(text) + "\"");
        return Uri{};
    }
    u.valid = true;
    return u;
}

std::string Uri::AbsoluteUri() const {
    if (!valid) return {};
    std::string out = scheme + "://" + EscapeUnsafe(host);
    if (port >= 0 && port != DefaultPort(scheme)) out += ":" + std::to_string(port);
    out += EscapeUnsafe(path.empty() ? "/" : path);
    if (!query.empty()) out += "?" + EscapeUnsafe(query);
    if (!fragment.empty()) out += "#" + EscapeUnsafe(fragment);
    return out;
}

std::string Uri::LastSegment() const {
    if (path.empty()) return "/";
    size_t end = path.size();
    if (path.back() == '/') {
        if (end == 1) return "/";
        // Searching from end - 2 skips the trailing slash: in "/a/b/" it finds index 2, and the
        // result is "b/".
        size_t prev = path.rfind('/', end - 2);
        return path.substr(prev + 1);
    }
    return path.substr(path.rfind('/') + 1);
}

std::string Uri::Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so a cut-off "%4" at the end is copied as it is.
        // Decoded output isn't scanned again: "%2541" gives "%41", not "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Works in two passes: "a b+c" first becomes "a+b%2Bc", then "a%20b%2Bc". A "+" left after the
// first pass can therefore only stand for a blank.
std::string EscapeQueryValue(std::string_view text) {
    std::string plus;
    for (unsigned char c : text) {
        if (std::isalnum(c) && c < 128)
            plus += static_cast<char>(c);
        else if (c == '-' || c == '_' || c == '.' || c == '~')
            plus += static_cast<char>(c);
        else if (c == ' ')
            plus += '+';
        else
            AppendEscaped(plus, c);
    }
    std::string out;
    for (char c : plus) {
        if (c == '+')
            out += "%20";
        else
            out += c;
    }
    return out;
}

}  // namespace engine
