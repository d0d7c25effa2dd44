/*
 * Table-driven checks of address parsing and of percent coding in both directions. The parsing
 * tests pass text to Uri::Parse and compare the pieces, then the forms built from them by
 * AbsoluteUri and LastSegment. A refused text must give an invalid Uri, an empty absolute form and
 * a log entry. The last two tests call Uri::Unescape and EscapeQueryValue directly.
 */
#include <gtest/gtest.h>

#include "engine/debug/debug.h"
#include "engine/net/net.h"

using namespace engine;

namespace {

// A port of -1 means the text names none. path and query keep the escapes and blanks of the input,
// while absolute is the normalised, escaped form.
struct UriCase {
    const char* text;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
    const char* query;
    const char* absolute;
    const char* last;
};

TEST(Uri, ParsesPiecesAbsoluteFormAndLastSegment) {
    // In the first case port 80 is still reported but left out of the absolute form as the http
    // default, whereas 8443 stays. The fragment survives only in the absolute form, a user name is
    // dropped, and "/dir/" keeps its slash in the last segment "dir/".
    const UriCase cases[] = {
        {"HTTP://Example.COM:80/a/b.mp3?x=1#f", "http", "example.com", 80, "/a/b.mp3", "x=1",
         "http://example.com/a/b.mp3?x=1#f", "b.mp3"},
        {"https://cdn.example.com:8443/dir/", "https", "cdn.example.com", 8443, "/dir/", "",
         "https://cdn.example.com:8443/dir/", "dir/"},
        {"https://example.com", "https", "example.com", -1, "/", "", "https://example.com/", "/"},
        {"https://example.com?p=3", "https", "example.com", -1, "/", "p=3", "https://example.com/?p=3", "/"},
        {"file:///data/More Apps/x.json", "file", "", -1, "/data/More Apps/x.json", "",
         "file:///data/More%20Apps/x.json", "x.json"},
        {"https://h.com/caf\xC3\xA9.png", "https", "h.com", -1, "/caf\xC3\xA9.png", "",
         "https://h.com/caf%C3%A9.png", "caf\xC3\xA9.png"},
        {"https://h.com/a%20b/c.d.e", "https", "h.com", -1, "/a%20b/c.d.e", "", "https://h.com/a%20b/c.d.e",
         "c.d.e"},
        {"https://user@h.com:443/x", "https", "h.com", 443, "/x", "", "https://h.com/x", "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Uri u = Uri::Parse(c.text);
        ASSERT_TRUE(u.valid);
        EXPECT_EQ(u.scheme, c.scheme);
        EXPECT_EQ(u.host, c.host);
        EXPECT_EQ(u.port, c.port);
        EXPECT_EQ(u.path, c.path);
        EXPECT_EQ(u.query, c.query);
        EXPECT_EQ(u.AbsoluteUri(), c.absolute);
        EXPECT_EQ(u.LastSegment(), c.last);
    }
}

TEST(Uri, RefusesWhatIsNotAnAbsoluteAddress) {
    // An empty host is refused for http though file accepts it, 99999 exceeds the highest port
    // 65535, and a scheme may not begin with a digit.
    for (const char* text :
         {"", "no-scheme", "mailto:x@y", "http:///path", "http://h:99999/", "1http://h/", "http://h:8x/"}) {
        SCOPED_TRACE(text);
        // A new capture for each text keeps an earlier message from satisfying the check.
        LogCapture log;
        Uri u = Uri::Parse(text);
        EXPECT_FALSE(u.valid);
        EXPECT_EQ(u.AbsoluteUri(), "");
        EXPECT_TRUE(log.Contains("Uri::Parse"));
    }
}

TEST(Uri, UnescapesPercentSequencesOnly) {
    // A percent sign without two hex digits after it stays as written, and so does a plus.
    const std::pair<const char*, const char*> cases[] = {
        {"a%20b", "a b"}, {"%E2%9C%93", "\xE2\x9C\x93"},
        {"a+b", "a+b"},   {"100%", "100%"},
        {"%zz", "%zz"},   {"%4", "%4"},
        {"%41%62", "Ab"}, {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Uri::Unescape(in), out) << in;
}

TEST(EscapeQueryValue, PercentEncodesUtf8AndBlanks) {
    // Escaping works byte by byte, so a two-byte UTF-8 letter becomes two sequences.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"abcXYZ019-_.~", "abcXYZ019-_.~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"},
        {"a&b=c", "a%26b%3Dc"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {"x/y?#%", "x%2Fy%3F%23%25"},
        {"  ", "%20%20"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(EscapeQueryValue(in), out) << in;
}

}  // namespace
