/*
 * Pins down the text helpers with inputs and exact expected outputs: numbers and dates to text,
 * casing, UTF-8, splitting, strict parsing and enum names. Many tests loop over a local Case array
 * and print the failing input. Formatting and parsing belong together, since the text made from a
 * double has to read back as the same double. Parsers return an empty optional on failure, and
 * their Try forms leave the output variable as it was.
 */
#include "engine/core/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/debug/debug.h"

namespace engine {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Numbers to text ---------------------------------------------------------------------------------

TEST(TextFormat, DoubleIsShortestInvariantText) {
    // Scientific form starts when the integer digits outnumber both 15 and the significant digits:
    // 1e14 has 15 integer digits and stays fixed, 1e15 has 16 and becomes 1E+15. With 17
    // significant digits, 17 integer digits are still fixed and 18 are not. On the small side
    // 0.0001 is fixed and 0.00001 is not. Exponents get at least two digits.
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.5, "0.5"},
        {-60.0, "-60"},  // scientific switch counts at least 15 digits, not the one digit of "6"
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {123.456, "123.456"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {12345678901234567.0, "12345678901234568"},  // 17 digits stay fixed at scale 17
        {123456789012345680.0, "1.2345678901234568E+17"},
        {1e21, "1E+21"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {-2.5e-5, "-2.5E-05"},
        {1e-300, "1E-300"},
        {5e-324, "5E-324"},
        {1.7976931348623157e308, "1.7976931348623157E+308"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToString(c.value), c.text) << "value " << c.value;
}

TEST(TextFormat, FloatUsesItsOwnShortestDigits) {
    struct Case {
        // The limit is 7 integer digits instead of 15, unless the value needs more: 1234567 stays
        // fixed, 1e7 has 8 integer digits but one significant digit and switches, 12345678 needs
        // all 8 and stays fixed.
        float value;
        const char* text;
    } cases[] = {
        {0.1f, "0.1"},  // not the double expansion 0.10000000149011612
        {0.3f, "0.3"},
        {-1.25f, "-1.25"},
        {-0.0f, "-0"},
        {1234567.0f, "1234567"},
        {1e7f, "1E+07"},
        {12345678.0f, "12345678"},
        {3.4028235e38f, "3.4028235E+38"},
        {1e-5f, "1E-05"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToString(c.value), c.text) << "value " << c.value;
}

TEST(TextFormat, DoubleTextReadsBackExactly) {
    // Includes hard cases: 9007199254740993 is 2^53 + 1, which a double cannot hold, so the
    // literal becomes 9007199254740992, and 4.9e-324 is the smallest positive double. The text
    // need not match the literal, it only has to parse to the same double.
    const double values[] = {0.1, 2.0 / 3.0, 1e-7, 123456.789e10, 9007199254740993.0, 4.9e-324, -1e100, 0.3};
    for (double v : values) {
        std::optional<double> back = ParseDouble(ToString(v));
        ASSERT_TRUE(back.has_value()) << ToString(v);
        EXPECT_EQ(*back, v) << ToString(v);
    }
}

TEST(TextFormat, IntegersBoolsAndChars) {
    EXPECT_EQ(ToString(0), "0");
    EXPECT_EQ(ToString(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(ToString(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(ToString(std::numeric_limits<unsigned long long>::max()), "18446744073709551615");
    EXPECT_EQ(ToString(size_t{42}), "42");
    EXPECT_EQ(ToString(true), "True");
    EXPECT_EQ(ToString(false), "False");
    EXPECT_EQ(ToString('a'), "a");
}

TEST(TextFormat, ToFixedRoundsTheExactValueHalfAwayFromZero) {
    struct Case {
        // The decision uses the double's exact value. 0.125 is exact, so two decimals is a true
        // tie and goes up to 0.13, while 1.005 is stored slightly lower and gives 1.00. A negative
        // value that rounds to zero keeps its sign.
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.0, 1, "0.0"},
        {2.5, 0, "3"},  // ties-to-even would give "2"
        {-2.5, 0, "-3"},
        {0.25, 1, "0.3"},
        {0.125, 2, "0.13"},
        {0.375, 2, "0.38"},
        {1.005, 2, "1.00"},  // the double is just below 1.005
        {0.15, 1, "0.1"},    // and this one just below 0.15
        {9.96, 1, "10.0"},   // carry into a new digit
        {99.95, 1, "100.0"},
        {-0.04, 1, "-0.0"},
        {-0.0, 2, "-0.00"},
        {123.456, 0, "123"},
        {1e20, 2, "100000000000000000000.00"},
        {1.5, -3, "2"},  // decimals clamped to 0
        {kNaN, 2, "NaN"},
        {-kInf, 2, "-Infinity"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToFixed(c.value, c.decimals), c.text) << c.value << " F" << c.decimals;
    EXPECT_EQ(ToFixed(5e-324, 3), "0.000");
}

// Date text ---------------------------------------------------------------------------------------

TEST(TextFormat, DateForms) {
    const DateFields f{2024, 2, 9, 7, 5, 3, 42};
    EXPECT_EQ(FormatDate(f, DateFormat::Invariant), "02/09/2024 07:05:03");
    EXPECT_EQ(FormatDate(f, DateFormat::Sortable), "2024-02-09 07:05:03");
    EXPECT_EQ(FormatDate(f, DateFormat::Iso), "2024-02-09T07:05:03");
    EXPECT_EQ(FormatDate(5, 12, 31, 23, 59, 59, DateFormat::Sortable), "0005-12-31 23:59:59");
}

TEST(TextFormat, DatePatterns) {
    const DateFields morning{2024, 3, 7, 0, 5, 9, 7};
    const DateFields evening{1999, 11, 23, 13, 45, 0, 250};
    struct Case {
        // Refers to the two values above, which outlive the array. Under h, hour 0 prints as 12
        // and hour 13 as 1. Quoted and backslashed characters are literal, so the h in 'h' is not
        // an hour. The number of f letters sets the fraction digits: 250 ms is .25000, so fffff
        // gives 25000.
        const DateFields& fields;
        const char* pattern;
        const char* text;
    } cases[] = {
        {morning, "yyyy-MM-dd", "2024-03-07"},
        {morning, "d.M.yy", "7.3.24"},
        {morning, "h:mm tt", "12:05 AM"},
        {evening, "h:mm tt", "1:45 PM"},
        {evening, "HH'h'mm", "13h45"},
        {evening, "\"at\" H\\:mm", "at 13:45"},
        {morning, "ss.fff", "09.007"},
        {evening, "fffff", "25000"},
        {evening, "yyyyMMdd_HHmmss", "19991123_134500"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatDatePattern(c.fields, c.pattern), c.text) << c.pattern;
}

// Casing and filtering ----------------------------------------------------------------------------

TEST(TextUnicode, AsciiCasingLeavesOtherBytesAlone) {
    // Bytes of multi-byte characters lie outside A to Z and a to z, so ç stays small while the
    // ASCII l next to it changes.
    EXPECT_EQ(ToUpperAscii("ölçü abc-Z9"), "öLçü ABC-Z9");
    EXPECT_EQ(ToLowerAscii("ÖLÇÜ ABC-z9"), "ÖlÇÜ abc-z9");
    EXPECT_EQ(ToUpperAscii(""), "");
}

TEST(TextUnicode, KeepLettersAndDigitsInAnyScript) {
    struct Case {
        // Malformed bytes are dropped, not replaced, and decoding goes on after them. Some
        // literals are split in two because a hex escape swallows the hex digits that follow: \xFF
        // directly followed by b would be read as one escape.
        const char* text;
        const char* kept;
    } cases[] = {
        {"Ça va, 2 Ölçü!", "Çava2Ölçü"},
        {"", ""},
        {"a_b-c d", "abcd"},
        {"日本語 テキスト", "日本語テキスト"},
        {"٣ + x", "٣x"},     // Arabic-Indic digit
        {"e\xCC\x81", "e"},  // a combining accent is not a letter
        {"a\xFF"
         "b\xC3",
         "ab"},  // stray and truncated bytes dropped
        {"\xC0\xAF"
         "z",
         "z"},  // overlong '/'
        {"\xED\xA0\x80"
         "z",
         "z"},  // encoded surrogate
        {"€100", "100"},
    };
    for (const Case& c : cases) EXPECT_EQ(KeepLettersAndDigits(c.text), c.kept) << c.text;
}

TEST(TextUnicode, LowerAndUpperInvariantIgnoreTheProcessLocale) {
    // The test runs under the "C" process locale, where towlower leaves 'Ç' alone.
    struct Case {
        // Mapping is per character, so the last letter of ΣΑΣ becomes σ and not the final form ς.
        // Here malformed bytes are replaced by U+FFFD rather than dropped, one for each byte: the
        // truncated pair E2 82 gives two.
        const char* text;
        const char* lower;
    } cases[] = {
        {"Ça va, 2 Ölçü!", "ça va, 2 ölçü!"},
        {"ÀÉÎ ΣΑΣ ДОМ", "àéî σασ дом"},
        {"A\xFF"
         "B",
         "a\xEF\xBF\xBD"
         "b"},  // invalid byte kept as U+FFFD
        {"\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToLowerInvariant(c.text), c.lower) << c.text;
    EXPECT_EQ(ToUpperInvariant("ça va ölçü"), "ÇA VA ÖLÇÜ");
}

TEST(TextUnicode, Utf8RoundTripAndReplacement) {
    const std::u32string points = {U'a', U'é', U'€', U'𝄞'};
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(points)), points);
    EXPECT_EQ(EncodeUtf8(std::u32string{char32_t{0xD800}, char32_t{0x110000}}), "\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(DecodeUtf8("\xF4\x90\x80\x80"), std::u32string(4, char32_t{0xFFFD}));  // above U+10FFFF
}

// Trimming, splitting, searching ------------------------------------------------------------------

TEST(TextSplit, TrimRemovesAsciiSpaceOnly) {
    EXPECT_EQ(Trim(" \t\r\n x y \v\f"), "x y");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimStart("  a "), "a ");
    EXPECT_EQ(TrimEnd("  a "), "  a");
    EXPECT_EQ(Trim("\xC2\xA0"
                   "a"),
              "\xC2\xA0"
              "a");
}

TEST(TextSplit, SplitKeepsEmptyPiecesUnlessTold) {
    using V = std::vector<std::string>;
    // n separators give n + 1 pieces, so the empty text gives one empty piece and not an empty
    // list. An empty separator never matches and leaves the text whole.
    EXPECT_EQ(Split("a,,b", ','), (V{"a", "", "b"}));
    EXPECT_EQ(Split("", ','), (V{""}));
    EXPECT_EQ(Split(",a,", ','), (V{"", "a", ""}));
    EXPECT_EQ(Split(",a,,b,", ',', SplitOptions::RemoveEmptyEntries), (V{"a", "b"}));
    EXPECT_EQ(Split("a::b:c", "::"), (V{"a", "b:c"}));
    EXPECT_EQ(Split("abc", ""), (V{"abc"}));
    EXPECT_EQ(Join(", ", V{"a", "", "b"}), "a, , b");
    EXPECT_EQ(Join(", ", V{}), "");
}

TEST(TextSplit, SearchAndReplace) {
    EXPECT_TRUE(StartsWith("Level12", "Level"));
    // Text shorter than the prefix must give false, not read past its end.
    EXPECT_FALSE(StartsWith("Lev", "Level"));
    EXPECT_TRUE(EndsWith("page.png", ".png"));
    EXPECT_FALSE(EndsWith("png", ".png"));
    EXPECT_TRUE(Contains("abc", ""));
    EXPECT_EQ(Replace("aaa", "a", "aa"), "aaaaaa");  // replaced text is not scanned again
    EXPECT_EQ(Replace("a-b-c", "-", ""), "abc");
    EXPECT_EQ(Replace("abab", "ab", "x"), "xx");
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
}

// Strict parsing ----------------------------------------------------------------------------------

TEST(TextParse, IntAcceptsDigitsWithOneSignAndSurroundingSpace) {
    struct Case {
        const char* text;
        // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int,
        // so negating it would give a wider type.
        int value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {" 42 ", 42},
        {"\t-7\n", -7},
        {"+5", 5},
        {"-0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
    };
    for (const Case& c : cases) {
        std::optional<int> v = ParseInt(c.text);
        ASSERT_TRUE(v.has_value()) << "'" << c.text << "'";
        EXPECT_EQ(*v, c.value) << "'" << c.text << "'";
    }
}

TEST(TextParse, IntRefusesEverythingElse) {
    // Covers missing digits, values one past either bound, a second sign, separators, another base
    // and digits outside ASCII. The number of twenty nines would overflow even 64 bits, so
    // wrapping must not bring it back into range.
    const char* refused[] = {"",
                             " ",
                             "+",
                             "-",
                             "2147483648",
                             "-2147483649",
                             "1.0",
                             "0x1",
                             "1 2",
                             "٣",
                             "1e3",
                             "+-1",
                             "--1",
                             "12a",
                             "a12",
                             "1_000",
                             "1,000",
                             "99999999999999999999",
                             "\xEF\xBC\x91" /* fullwidth 1 */};
    for (const char* text : refused) EXPECT_FALSE(ParseInt(text).has_value()) << "'" << text << "'";

    int out = 99;
    EXPECT_FALSE(TryParseInt("x", out));
    EXPECT_EQ(out, 99);  // untouched on failure
    EXPECT_TRUE(TryParseInt(" 12 ", out));
    EXPECT_EQ(out, 12);
}

TEST(TextParse, Int64BoundsAreExact) {
    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(ParseInt64("9223372036854775808").has_value());
    EXPECT_FALSE(ParseInt64("-9223372036854775809").has_value());
    EXPECT_EQ(ParseInt64("2147483648"), int64_t{2147483648});
    int64_t out = 5;
    EXPECT_FALSE(TryParseInt64("1.5", out));
    EXPECT_EQ(out, 5);
}

TEST(TextParse, DoubleAcceptsInvariantDecimals) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},  {" -0.25 ", -0.25}, {"+3", 3.0},          {".5", 0.5},
        {"-.5", -0.5}, {"1e3", 1e3},       {"1E-07", 1e-7},      {"2.", 2.0},
        {"0.1", 0.1},  {"Infinity", kInf}, {"-infinity", -kInf},
    };
    for (const Case& c : cases) {
        std::optional<double> v = ParseDouble(c.text);
        ASSERT_TRUE(v.has_value()) << "'" << c.text << "'";
        EXPECT_EQ(*v, c.value) << "'" << c.text << "'";
    }
    ASSERT_TRUE(ParseDouble("NaN").has_value());
    // NaN equals nothing and -0 equals 0, so these need isnan and signbit in place of ==.
    EXPECT_TRUE(std::isnan(*ParseDouble("nan")));
    EXPECT_TRUE(std::signbit(*ParseDouble("-0")));
}

TEST(TextParse, DoubleRefusesOtherForms) {
    // Values that overflow a double are refused rather than turned into infinity, and 1e-400 is
    // refused rather than turned into 0, although the word Infinity itself is accepted.
    const char* refused[] = {"",  " ",   "1,5", "0x10", "inf",   "nan(1)", "1.5.2",  "1e",  "e3",
                             ".", "--1", "+-1", "1 2",  "1e400", "-1e400", "1e-400", "١.٥", "1.5f"};
    for (const char* text : refused) EXPECT_FALSE(ParseDouble(text).has_value()) << "'" << text << "'";
}

TEST(TextParse, FloatParsesToTheNearestFloat) {
    float out = -1;
    EXPECT_TRUE(TryParseFloat("0.1", out));
    EXPECT_EQ(out, 0.1f);
    // Just above the halfway point between two floats: rounding through a double first would land
    // on the halfway double and then round to even, i.e. down.
    EXPECT_TRUE(TryParseFloat("1.00000005960464477539062500001", out));
    EXPECT_EQ(out, std::nextafter(1.0f, 2.0f));
    EXPECT_FALSE(TryParseFloat("3.5e38", out));  // beyond float, fine for a double
    EXPECT_EQ(out, std::nextafter(1.0f, 2.0f));
    double d = 0;
    EXPECT_TRUE(TryParseDouble("3.5e38", d));
    EXPECT_EQ(d, 3.5e38);
}

// Enum tables -------------------------------------------------------------------------------------

enum class Fruit { Apple, Pear, Plum = 7, Fig = 9 };

// Fig has no row and Plum has two, which gives the lookups a missing value and a duplicate. The
// static local is built at the first call and shared by the tests, so the returned reference stays
// valid.
const EnumTable<Fruit>& Fruits() {
    static const EnumTable<Fruit> table{
        {Fruit::Apple, "Apple", "A red apple"},
        {Fruit::Pear, "Pear"},
        {Fruit::Plum, "Plum", "A blue plum"},
        {Fruit::Plum, "Prune", "Shadowed by the first Plum"},
    };
    return table;
}

TEST(EnumTable, NamesDescriptionsAndUnknownValues) {
    struct Case {
        Fruit value;
        const char* name;
        const char* description;
    } cases[] = {
        {Fruit::Apple, "Apple", "A red apple"},
        {Fruit::Pear, "Pear", "Pear"},  // no description: the name
        {Fruit::Plum, "Plum", "A blue plum"},
        {Fruit::Fig, "9", "9"},  // not in the table: its number
    };
    for (const Case& c : cases) {
        // Lookup by value takes the first matching row, so 7 reads Plum and never Prune.
        EXPECT_EQ(Fruits().Name(c.value), c.name);
        EXPECT_EQ(Fruits().Description(c.value), c.description);
    }
    EXPECT_FALSE(Fruits().Contains(Fruit::Fig));
    EXPECT_EQ(EnumTable<Fruit>::ToInt(Fruit::Plum), 7);
    EXPECT_EQ(Fruits().Entries().size(), 4u);
}

TEST(EnumTable, ParseIsExactAndCaseSensitive) {
    EXPECT_EQ(Fruits().Parse("Pear"), Fruit::Pear);
    // Lookup by name still reaches the shadowed row, so Prune gives Plum, whose name reads Plum
    // again. Text to value to text is therefore not a round trip for it.
    EXPECT_EQ(Fruits().Parse("Prune"), Fruit::Plum);
    EXPECT_FALSE(Fruits().Parse("pear").has_value());
    EXPECT_FALSE(Fruits().Parse(" Pear").has_value());
    // Numbers are not parsed, though 1 is the value of Pear.
    EXPECT_FALSE(Fruits().Parse("1").has_value());
    EXPECT_FALSE(Fruits().Parse("").has_value());
}

}  // namespace
}  // namespace engine
