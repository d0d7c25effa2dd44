#pragma once
// Text helpers that never depend on the process locale: invariant number text (as .NET prints it),
// date text, ASCII and Unicode casing, splitting and trimming, strict number parsing, and enum
// name tables. Text is UTF-8 throughout.
//
// [SECTION] Numbers to text
// [SECTION] Date text
// [SECTION] Casing and filtering
// [SECTION] Trimming, splitting, searching
// [SECTION] Strict parsing
// [SECTION] Enum tables
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

// [SECTION] Numbers to text ------------------------------------------------------------------------

/// Decimal digits with a leading '-' when negative.
[[nodiscard]] std::string ToString(int value);
[[nodiscard]] std::string ToString(long value);
[[nodiscard]] std::string ToString(long long value);
[[nodiscard]] std::string ToString(unsigned value);
[[nodiscard]] std::string ToString(unsigned long value);
[[nodiscard]] std::string ToString(unsigned long long value);
/// "True" or "False", as .NET prints a bool.
[[nodiscard]] std::string ToString(bool value);
/// The character itself (not its code).
[[nodiscard]] std::string ToString(char value);
/// Shortest text that reads back to the same double, as .NET Core prints it: "0.5", "100", "-0",
/// "1E+21" (from 1e15 up), "1.5E-07" (below 1e-4), "NaN", "Infinity", "-Infinity".
[[nodiscard]] std::string ToString(double value);
/// Shortest text that reads back to the same float; scientific from 1e7 up ("1E+07").
[[nodiscard]] std::string ToString(float value);
/// Fixed decimals ("F2"): the exact value rounded half away from zero, "-" kept for negatives that
/// round to zero ("-0.0"), as .NET Core does. `decimals` is clamped to [0, 99].
[[nodiscard]] std::string ToFixed(double value, int decimals);

// [SECTION] Date text ------------------------------------------------------------------------------

/// Broken-down calendar fields; no validation is made when printing.
struct DateFields {
    int year = 1, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int millisecond = 0;
};

enum class DateFormat {
    Invariant,  ///< "MM/dd/yyyy HH:mm:ss", .NET's DateTime.ToString() in the invariant culture
    Sortable,   ///< "yyyy-MM-dd HH:mm:ss"
    Iso,        ///< "yyyy-MM-ddTHH:mm:ss"
};

[[nodiscard]] std::string FormatDate(const DateFields& fields, DateFormat format = DateFormat::Invariant);
[[nodiscard]] std::string FormatDate(int year, int month, int day, int hour, int minute, int second,
                                     DateFormat format = DateFormat::Invariant);
/// Custom pattern with .NET's letters: yyyy yy MM M dd d HH H hh h mm m ss s fff ff f tt; text in
/// single or double quotes and a character after '\' are copied; any other character is copied.
[[nodiscard]] std::string FormatDatePattern(const DateFields& fields, std::string_view pattern);

// [SECTION] Casing and filtering -------------------------------------------------------------------

/// The text with control bytes (below 0x20, and 0x7f) written as \xNN and '\' as "\\", so a name from
/// outside cannot break or hide in a log line.
[[nodiscard]] std::string Printable(std::string_view text);
/// Only A-Z change; every other byte (UTF-8 included) is copied.
[[nodiscard]] std::string ToUpperAscii(std::string_view text);
/// Only a-z change; every other byte (UTF-8 included) is copied.
[[nodiscard]] std::string ToLowerAscii(std::string_view text);
/// Unicode lower case, one code point to one (simple mapping). Invalid UTF-8 bytes become U+FFFD.
[[nodiscard]] std::string ToLowerInvariant(std::string_view text);
/// Unicode upper case, one code point to one (simple mapping). Invalid UTF-8 bytes become U+FFFD.
[[nodiscard]] std::string ToUpperInvariant(std::string_view text);
/// Keeps the code points that are letters or digits in any script ("Ça va, 2!" -> "Çava2"), as glibc's
/// Unicode tables class them: combining accents are not kept, letter-like numerals (Ⅻ) are.
/// Invalid UTF-8 bytes are dropped.
[[nodiscard]] std::string KeepLettersAndDigits(std::string_view text);
/// True when `codePoint` is a letter or a digit in any script.
[[nodiscard]] bool IsLetterOrDigit(char32_t codePoint);
/// Decodes UTF-8; each invalid byte (overlong, surrogate, truncated, > U+10FFFF) becomes U+FFFD.
[[nodiscard]] std::u32string DecodeUtf8(std::string_view text);
/// Encodes code points as UTF-8; surrogates and values above U+10FFFF become U+FFFD.
[[nodiscard]] std::string EncodeUtf8(std::u32string_view codePoints);

// [SECTION] Trimming, splitting, searching ---------------------------------------------------------

/// True for the ASCII white space characters: space, \t, \n, \v, \f, \r.
[[nodiscard]] constexpr bool IsAsciiSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
/// Removes ASCII white space at both ends (only; non-breaking spaces stay). The view points into `text`.
[[nodiscard]] std::string_view Trim(std::string_view text);
[[nodiscard]] std::string_view TrimStart(std::string_view text);
[[nodiscard]] std::string_view TrimEnd(std::string_view text);

enum class SplitOptions { None, RemoveEmptyEntries };
/// Pieces between separators, empty ones kept unless told: Split("a,,b", ',') is {"a", "", "b"};
/// Split("", ',') is {""}, as .NET gives.
[[nodiscard]] std::vector<std::string> Split(std::string_view text, char separator,
                                             SplitOptions options = SplitOptions::None);
/// As above with a separator of several characters; an empty separator gives the whole text.
[[nodiscard]] std::vector<std::string> Split(std::string_view text, std::string_view separator,
                                             SplitOptions options = SplitOptions::None);
[[nodiscard]] std::string Join(std::string_view separator, const std::vector<std::string>& parts);
[[nodiscard]] bool StartsWith(std::string_view text, std::string_view prefix);
[[nodiscard]] bool EndsWith(std::string_view text, std::string_view suffix);
[[nodiscard]] bool Contains(std::string_view text, std::string_view part);
/// Every occurrence of `from`, left to right, without rescanning replaced text. An empty `from`
/// leaves the text as it is.
[[nodiscard]] std::string Replace(std::string_view text, std::string_view from, std::string_view to);

// [SECTION] Strict parsing -------------------------------------------------------------------------
// One strictness everywhere: surrounding ASCII white space is allowed, then an optional '+' or '-',
// then ASCII digits only. Anything else ("1.0", "0x1", "1 2", "", "٣") and any overflow fails.

[[nodiscard]] std::optional<int> ParseInt(std::string_view text);
[[nodiscard]] std::optional<int64_t> ParseInt64(std::string_view text);
/// Leaves `out` untouched on failure.
[[nodiscard]] bool TryParseInt(std::string_view text, int& out);
[[nodiscard]] bool TryParseInt64(std::string_view text, int64_t& out);

// Decimal numbers with '.' as the point and an optional exponent ("1.5", "-.5", "2e3", "1E-07"),
// or "NaN", "Infinity", "-Infinity" (any case). The whole trimmed text must be the number. No hex, no
// group separators; a value beyond the type's range fails rather than becoming infinite or zero.

[[nodiscard]] std::optional<double> ParseDouble(std::string_view text);
[[nodiscard]] std::optional<float> ParseFloat(std::string_view text);
/// Leaves `out` untouched on failure.
[[nodiscard]] bool TryParseDouble(std::string_view text, double& out);
[[nodiscard]] bool TryParseFloat(std::string_view text, float& out);

// [SECTION] Enum tables ----------------------------------------------------------------------------

/// Names and descriptions of an enum's values, given once:
///   const EnumTable<Fruit> kFruits{{Fruit::Apple, "Apple", "A red apple"}, {Fruit::Pear, "Pear"}};
/// Owns copies of its texts. The first entry wins when a value or a name repeats.
template <class E>
class EnumTable {
    static_assert(std::is_enum_v<E>, "EnumTable is for enum types");

  public:
    struct Entry {
        Entry(E v, std::string n, std::string d = {})
            : value(v), name(std::move(n)), description(std::move(d)) {}
        E value;
        std::string name;
        std::string description;  ///< empty means "same as the name"
    };

    EnumTable(std::initializer_list<Entry> entries) : entries_(entries) {}

    /// The value's name; a value not in the table gives its number ("7").
    [[nodiscard]] std::string Name(E value) const {
        const Entry* e = Find(value);
        return e ? e->name : ToString(ToInt(value));
    }
    /// The value's description, its name when it has none; a value not in the table gives its number.
    [[nodiscard]] std::string Description(E value) const {
        const Entry* e = Find(value);
        if (!e) return ToString(ToInt(value));
        return e->description.empty() ? e->name : e->description;
    }
    /// The value with exactly this name (case-sensitive, no trimming), or none.
    [[nodiscard]] std::optional<E> Parse(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return e.value;
        return std::nullopt;
    }
    [[nodiscard]] bool Contains(E value) const { return Find(value) != nullptr; }
    /// The value's number.
    [[nodiscard]] static constexpr int ToInt(E value) { return static_cast<int>(value); }
    /// Entries in the order given.
    [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }

  private:
    const Entry* Find(E value) const {
        for (const Entry& e : entries_)
            if (e.value == value) return &e;
        return nullptr;
    }
    std::vector<Entry> entries_;
};

}  // namespace engine
