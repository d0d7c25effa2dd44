/*
 * Turns numbers and dates into text, parses numbers back, and maps, filters, trims and splits
 * UTF-8 strings. Number text is built on std::to_chars and std::from_chars, which ignore the
 * locale, and the date formatters reuse the same integer printer. Unicode functions decode one
 * code point at a time, classify or map it through one cached locale handle, and encode or copy
 * the result. That handle is the only state shared between calls. Parsers report bad input through
 * an empty optional or a false result.
 */
#include "engine/core/text.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/debug/debug.h"

namespace engine {

// [SECTION] Numbers to text ------------------------------------------------------------------------

namespace {

// to_chars writes no terminating null, so the string is built from the range it reports.
template <class T>
std::string IntegerText(T value) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;  // 24 bytes hold any 64-bit integer
    return std::string(buf, end);
}

// .NET's general format with the shortest round-trip digits: fixed notation while the decimal
// exponent stays within max(digits, precision) and above 1e-5, scientific otherwise.
template <class T>
std::string ShortestText(T value, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    // Zero compares equal to its negative, so only signbit can tell "-0" from "0".
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    char buf[64];
    // Without a precision argument, to_chars gives the fewest digits that read back to the same
    // value. The scientific form has a predictable layout to take apart: 1234.5 arrives as
    // "1.2345e+03", which becomes digits "12345" and exponent 3.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    (void)ec;  // 64 bytes hold any shortest double
    std::string_view sci(buf, static_cast<size_t>(end - buf));

    bool negative = sci.front() == '-';
    if (negative) sci.remove_prefix(1);
    size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits.push_back(c);
    int exponent = 0;
    std::string_view expText = sci.substr(e + 1);
    // from_chars rejects a leading '+', so it is removed first; a '-' is accepted and stays.
    if (expText.front() == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exponent);

    // value = 0.d1d2d3... * 10^scale
    const int count = static_cast<int>(digits.size());
    const int scale = exponent + 1;
    // A value needing more digits than the precision raises the limit for fixed notation. The
    // double 12345678901234568 has 17 digits and scale 17, so it prints in full, while 1e15 has
    // one digit and scale 16, above 15, and prints as "1E+15".
    const int maxDigits = std::max(count, precision);

    std::string out = negative ? "-" : "";
    // The lower bound allows at most three zeros after the point: 0.00012 has scale -3 and stays
    // fixed, 0.00001 has scale -4 and becomes "1E-05".
    if (scale > maxDigits || scale < -3) {
        out += digits[0];
        if (count > 1) {
            out += '.';
            out.append(digits, 1);
        }
        // Scientific text puts one digit before the point, so its exponent is one less than scale.
        // It is padded to at least two digits, and three-digit exponents print whole.
        const int shown = scale - 1;
        out += shown < 0 ? "E-" : "E+";
        std::string mag = IntegerText(shown < 0 ? -shown : shown);
        if (mag.size() < 2) out += '0';
        out += mag;
    } else if (scale <= 0) {
        // The point lies before all the digits: digits "12" with scale -3 give "0." then "000"
        // then "12".
        out += "0.";
        out.append(static_cast<size_t>(-scale), '0');
        out += digits;
    } else if (scale >= count) {
        // The point lies at or after the last digit, so zeros fill the gap: digits "12" with scale
        // 4 give "1200".
        out += digits;
        out.append(static_cast<size_t>(scale - count), '0');
    } else {
        // The point falls inside the digits: "12345" with scale 4 gives "1234.5".
        out.append(digits, 0, static_cast<size_t>(scale));
        out += '.';
        out.append(digits, static_cast<size_t>(scale));
    }
    return out;
}

}  // namespace

// Doubling the backslash keeps the result unambiguous: a newline becomes \x0a, while the four
// literal characters \x0a come out with two backslashes.
std::string Printable(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // The bytes must be read as unsigned. With a signed char, UTF-8 bytes from 0x80 up would be
    // negative, pass the test for below 0x20 and be escaped.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string ToString(int value) {
    return IntegerText(value);
}
std::string ToString(long value) {
    return IntegerText(value);
}
std::string ToString(long long value) {
    return IntegerText(value);
}
std::string ToString(unsigned value) {
    return IntegerText(value);
}
std::string ToString(unsigned long value) {
    return IntegerText(value);
}
std::string ToString(unsigned long long value) {
    return IntegerText(value);
}
std::string ToString(bool value) {
    return value ? "True" : "False";
}
std::string ToString(char value) {
    return std::string(1, value);
}
std::string ToString(double value) {
    return ShortestText(value, 15);
}
// Keeps the value a float all the way down: widened to double, 0.1f would need the digits
// 0.10000000149011612 to read back.
std::string ToString(float value) {
    return ShortestText(value, 7);
}

std::string ToFixed(double value, int decimals) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    decimals = std::clamp(decimals, 0, 99);

    // A double has at most 53 - exponent binary fraction digits, so that many decimal digits make
    // its expansion exact; rounding the exact digits gives half away from zero, not the ties-to-even
    // of printf.
    int exponent = 0;
    std::frexp(value, &exponent);
    // At least one digit beyond the requested decimals is produced, so the text has a point and a
    // digit to round on. For 2.5 frexp gives exponent 2, hence 51 fraction digits.
    const int precision = std::max(decimals + 1, 53 - exponent);
    std::string buf(static_cast<size_t>(precision) + 320, '\0');
    auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                   std::chars_format::fixed, precision);
    (void)ec;  // sized above for 309 integer digits and the fraction
    buf.resize(static_cast<size_t>(end - buf.data()));

    const size_t point = buf.find('.');
    // The point is dropped so that a carry can run from the fraction into the integer part; it is
    // put back further down.
    std::string digits = buf.substr(0, point) + buf.substr(point + 1, static_cast<size_t>(decimals));
    // One digit decides the rounding because the expansion is exact: 2.5 with no decimals sees '5'
    // and gives "3", and anything above half also starts with '5' or more.
    if (buf[point + 1 + static_cast<size_t>(decimals)] >= '5') {
        size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
        // Every kept digit was a 9, so the number grows by one place: 99.5 with no decimals goes
        // from "99" to "00" to "100".
        if (i == 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i - 1];
    }
    // Counted after rounding, so that an extra leading digit belongs to the integer part.
    const size_t intCount = digits.size() - static_cast<size_t>(decimals);
    std::string out = std::signbit(value) ? "-" : "";
    out.append(digits, 0, intCount);
    if (decimals > 0) {
        out += '.';
        out.append(digits, intCount);
    }
    return out;
}

// [SECTION] Date text ------------------------------------------------------------------------------

namespace {

// The width counts digits only, not the sign: -5 at width 2 gives "-05". Numbers wider than the
// width are written whole, never cut.
void AppendPadded(std::string& out, int value, int width) {
    if (value < 0) {
        out += '-';
        value = -value;
    }
    std::string digits = IntegerText(value);
    if (static_cast<int>(digits.size()) < width) out.append(static_cast<size_t>(width) - digits.size(), '0');
    out += digits;
}

}  // namespace

std::string FormatDate(const DateFields& f, DateFormat format) {
    std::string out;
    // All three formats take 19 characters when the fields fit their usual widths.
    out.reserve(19);
    if (format == DateFormat::Invariant) {
        AppendPadded(out, f.month, 2);
        out += '/';
        AppendPadded(out, f.day, 2);
        out += '/';
        AppendPadded(out, f.year, 4);
    } else {
        AppendPadded(out, f.year, 4);
        out += '-';
        AppendPadded(out, f.month, 2);
        out += '-';
        AppendPadded(out, f.day, 2);
    }
    out += format == DateFormat::Iso ? 'T' : ' ';
    AppendPadded(out, f.hour, 2);
    out += ':';
    AppendPadded(out, f.minute, 2);
    out += ':';
    AppendPadded(out, f.second, 2);
    return out;
}

std::string FormatDate(int year, int month, int day, int hour, int minute, int second, DateFormat format) {
    return FormatDate(DateFields{year, month, day, hour, minute, second, 0}, format);
}

// Walks the pattern run by run: repeats of one character form a single token, whose length selects
// the width. Quotes and backslashes are handled first because their contents must not be read as
// tokens.
std::string FormatDatePattern(const DateFields& f, std::string_view pattern) {
    std::string out;
    size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\'' || c == '"') {
            size_t close = pattern.find(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text. The index then
            // lands past the end, which the loop condition accepts.
            if (close == std::string_view::npos) close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        if (c == '\\') {
            // A backslash at the very end has nothing to copy and is dropped.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        }
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        const int n = static_cast<int>(run);
        // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
        const int hour12 = f.hour % 12 == 0 ? 12 : f.hour % 12;
        switch (c) {
            case 'y':
                // One or two letters print the year within its century: 2005 gives "5" for y and
                // "05" for yy. Longer runs pad the full year to the run length.
                if (n <= 2)
                    AppendPadded(out, f.year % 100, n);
                else
                    AppendPadded(out, f.year, n);
                break;
            case 'M':
                AppendPadded(out, f.month, std::min(n, 2));
                break;
            case 'd':
                AppendPadded(out, f.day, std::min(n, 2));
                break;
            case 'H':
                AppendPadded(out, f.hour, std::min(n, 2));
                break;
            case 'h':
                AppendPadded(out, hour12, std::min(n, 2));
                break;
            case 'm':
                AppendPadded(out, f.minute, std::min(n, 2));
                break;
            case 's':
                AppendPadded(out, f.second, std::min(n, 2));
                break;
            case 'f': {
                // Milliseconds are all we keep, so digits past the third are zeros.
                std::string ms;
                // Padding to three places first keeps the leading zeros of the fraction. With 7
                // milliseconds the text is "007", so ff cuts it to "00" without rounding and ffff
                // extends it to "0070".
                AppendPadded(ms, f.millisecond, 3);
                ms.resize(std::max<size_t>(run, 3), '0');
                out.append(ms, 0, run);
                break;
            }
            case 't':
                out += n == 1 ? (f.hour < 12 ? "A" : "P") : (f.hour < 12 ? "AM" : "PM");
                break;
            default:
                out.append(run, c);
                break;
        }
        i += run;
    }
    return out;
}

// [SECTION] Casing and filtering -------------------------------------------------------------------

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

namespace {

// Lies above U+10FFFF, so no decoded code point can equal it. Keeping it apart from U+FFFD lets a
// caller drop bad bytes yet still recognise a replacement character that was really in the text.
constexpr char32_t kInvalid = 0xFFFFFFFF;
constexpr char32_t kReplacement = 0xFFFD;

// Decodes the code point at text[i] and advances i; an invalid sequence yields kInvalid and
// consumes one byte, so decoding resynchronises at the next byte.
char32_t DecodeNext(std::string_view text, size_t& i) {
    // The caller must ensure that i is below text.size(), as this byte is read without a check.
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    // The lead byte's high bits give the length, and the remaining bits start the code point. For
    // C3 A9 the lead leaves 3, and (3 << 6) | 0x29 gives U+00E9.
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        // A continuation byte with no lead before it, or a byte from 0xF8 up, cannot start a
        // sequence.
        ++i;
        return kInvalid;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end of the text
    // never reads beyond it.
    if (i + static_cast<size_t>(len) > text.size()) {
        ++i;
        return kInvalid;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is skipped, so a valid character after a broken sequence
            // survives: E2 82 41 yields two invalid results and then 'A'.
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    // The minimum rejects overlong forms: C0 AF decodes to 0x2F, which fits in one byte and is
    // below 0x80.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return kInvalid;
    }
    i += static_cast<size_t>(len);
    return cp;
}

// Writes one to four bytes, with the lead byte carrying the highest bits and each later byte six
// more. U+20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Unicode classification comes from glibc's C.UTF-8 tables through a locale of our own, so the
// process locale never changes the answer. Null when the C library has no such locale.
locale_t UnicodeLocale() {
    // Initialised once, even with several threads calling, and kept for the life of the process. A
    // failed lookup is cached too, so the warning appears at most once.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
        if (!l) Debug::LogWarning("Text: no C.UTF-8 locale; Unicode casing and classes fall back to ASCII");
        return l;
    }();
    return locale;
}

bool AsciiAlnum(char32_t cp) {
    return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
}

// The map sees only valid code points, since invalid bytes are replaced before it would be called.
// The output can outgrow the reserved size: one bad byte turns into the three bytes of U+FFFD.
template <class Map>
std::string MapCodePoints(std::string_view text, Map map) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeNext(text, i);
        AppendUtf8(out, cp == kInvalid ? kReplacement : map(cp));
    }
    return out;
}

}  // namespace

bool IsLetterOrDigit(char32_t cp) {
    // ASCII is decided without the locale, so it gives the same answer when the locale is missing;
    // other code points then count as neither letter nor digit.
    if (cp < 0x80) return AsciiAlnum(cp);
    locale_t l = UnicodeLocale();
    return l && iswalnum_l(static_cast<wint_t>(cp), l) != 0;
}

std::string ToLowerInvariant(std::string_view text) {
    // Looked up once per call and captured, not fetched for each character. When it is null, the
    // lambda still maps ASCII and returns other code points unchanged.
    locale_t l = UnicodeLocale();
    return MapCodePoints(text, [l](char32_t cp) -> char32_t {
        if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp - 'A' + 'a' : cp;
        return l ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(cp), l)) : cp;
    });
}

std::string ToUpperInvariant(std::string_view text) {
    locale_t l = UnicodeLocale();
    return MapCodePoints(text, [l](char32_t cp) -> char32_t {
        if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp;
        return l ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(cp), l)) : cp;
    });
}

std::string KeepLettersAndDigits(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const char32_t cp = DecodeNext(text, i);
        // Copies the original bytes from start up to the advanced index, so kept characters need
        // no encoding again.
        if (cp != kInvalid && IsLetterOrDigit(cp)) out.append(text.substr(start, i - start));
    }
    return out;
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    // Every decoding step consumes at least one byte, so the byte count is an upper bound and the
    // string does not reallocate.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = DecodeNext(text, i);
        out += cp == kInvalid ? kReplacement : cp;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view codePoints) {
    std::string out;
    // Each code point takes at least one byte, so this is a lower bound; text beyond ASCII may
    // still grow the string.
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUtf8(out, cp);
    return out;
}

// [SECTION] Trimming, splitting, searching ---------------------------------------------------------

std::string_view TrimStart(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    return text.substr(i);
}

std::string_view TrimEnd(std::string_view text) {
    size_t n = text.size();
    while (n > 0 && IsAsciiSpace(text[n - 1])) --n;
    return text.substr(0, n);
}

std::string_view Trim(std::string_view text) {
    return TrimEnd(TrimStart(text));
}

std::vector<std::string> Split(std::string_view text, char separator, SplitOptions options) {
    // The view refers to the by-value parameter, which lives until the inner call returns with its
    // own copies of the pieces.
    return Split(text, std::string_view(&separator, 1), options);
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, SplitOptions options) {
    std::vector<std::string> parts;
    auto add = [&](std::string_view piece) {
        if (options == SplitOptions::None || !piece.empty()) parts.emplace_back(piece);
    };
    // find matches an empty separator at every position without advancing, so the loop below would
    // never end.
    if (separator.empty()) {
        add(text);
        return parts;
    }
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string_view::npos;) {
        add(text.substr(start, at - start));
        start = at + separator.size();
    }
    // The tail is added even when the text ends in a separator: "a," gives "a" and an empty piece
    // unless empty ones are removed.
    add(text.substr(start));
    return parts;
}

std::string Join(std::string_view separator, const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        // Tests the index, not whether the output is empty, so a leading empty part still gets its
        // separator: "" and "a" joined with "," give ",a".
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.starts_with(prefix);
}
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.ends_with(suffix);
}
bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to) {
    // An empty search text would match at the same place forever.
    if (from.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (size_t at; (at = text.find(from, start)) != std::string_view::npos;) {
        out.append(text.substr(start, at - start));
        out.append(to);
        // The search resumes after the match in the source text, so matches do not overlap:
        // replacing "aa" with "b" in "aaa" gives "ba".
        start = at + from.size();
    }
    out.append(text.substr(start));
    return out;
}

// [SECTION] Strict parsing -------------------------------------------------------------------------

namespace {

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class T>
std::optional<T> ParseInteger(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Rejects a lone sign and a second sign, since one sign at most has been removed and the rest
    // must be digits.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsAsciiDigit)) return std::nullopt;
    // Accumulate towards the negative side, which holds one more value than the positive one.
    T value = 0;
    for (char c : text) {
        const T digit = static_cast<T>(c - '0');
        // Tests before multiplying, so the arithmetic cannot overflow. For a 32-bit int holding
        // -214748364, digit 8 gives the bound -214748364 and passes, while digit 9 gives
        // -214748363 and fails.
        if (value < (std::numeric_limits<T>::min() + digit) / 10) return std::nullopt;
        value = static_cast<T>(value * 10 - digit);
    }
    if (!negative) {
        // The minimum has no positive counterpart, so "2147483648" fails as an int while
        // "-2147483648" is accepted.
        if (value == std::numeric_limits<T>::min()) return std::nullopt;
        value = static_cast<T>(-value);
    }
    return value;
}

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
    // Comparing sizes first avoids building two lower-case copies when the texts cannot match.
    return a.size() == b.size() && ToLowerAscii(a) == ToLowerAscii(b);
}

template <class T>
std::optional<T> ParseReal(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    // The sign is taken off here because from_chars accepts no '+'. It is applied at the end, so
    // "-0" gives negative zero; for "nan" it has no effect.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (EqualsIgnoreAsciiCase(text, "infinity"))
        return negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    if (EqualsIgnoreAsciiCase(text, "nan")) return std::numeric_limits<T>::quiet_NaN();
    // from_chars would also take "inf", "nan(...)" and a second sign; only digits or '.' may lead.
    if (text.empty() || !(IsAsciiDigit(text[0]) || text[0] == '.')) return std::nullopt;
    T value{};
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Fails on a value out of range and on leftover characters: "1.5x" parses as 1.5 but stops
    // before the 'x'.
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

std::optional<int> ParseInt(std::string_view text) {
    return ParseInteger<int>(text);
}
std::optional<int64_t> ParseInt64(std::string_view text) {
    return ParseInteger<int64_t>(text);
}

// Goes through the optional so that out is written only on success, which lets a caller preload it
// with a default.
bool TryParseInt(std::string_view text, int& out) {
    auto v = ParseInt(text);
    if (v) out = *v;
    return v.has_value();
}

bool TryParseInt64(std::string_view text, int64_t& out) {
    auto v = ParseInt64(text);
    if (v) out = *v;
    return v.has_value();
}

std::optional<double> ParseDouble(std::string_view text) {
    return ParseReal<double>(text);
}
std::optional<float> ParseFloat(std::string_view text) {
    return ParseReal<float>(text);
}

bool TryParseDouble(std::string_view text, double& out) {
    auto v = ParseDouble(text);
    if (v) out = *v;
    return v.has_value();
}

bool TryParseFloat(std::string_view text, float& out) {
    auto v = ParseFloat(text);
    if (v) out = *v;
    return v.has_value();
}

}  // namespace engine
