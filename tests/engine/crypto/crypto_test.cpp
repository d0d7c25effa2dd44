/*
 * Checks digests, compared as lower-case hex, and Base64 against fixed texts; decoding gives an
 * optional that is empty when the text is refused.
 */
#include "engine/crypto/crypto.h"

#include <gtest/gtest.h>

#include "engine/debug/debug.h"

using engine::Crypto;

namespace {

TEST(Crypto, DigestsOfKnownTexts) {
    struct Case {
        const char* text;
        const char* md5;
        const char* sha256;
    };
    for (const Case& c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e",
                               "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
                          Case{"abc", "900150983cd24fb0d6963f7d28e17f72",
                               "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"}}) {
        EXPECT_EQ(Crypto::Md5Hex(c.text), c.md5) << c.text;
        EXPECT_EQ(Crypto::Sha256Hex(c.text), c.sha256) << c.text;
    }
}

TEST(Crypto, Base64RoundTripsAndRefusesBadText) {
    // Lengths 0 to 6 reach all three remainders modulo 3, so padding of none, one and two '=' is
    // covered.
    for (const char* t : {"", "f", "fo", "foo", "foob", "fooba", "foobar"}) {
        std::string enc = Crypto::Base64Encode(std::string_view(t));
        auto dec = Crypto::Base64Decode(enc);
        ASSERT_TRUE(dec) << t;
        EXPECT_EQ(std::string(dec->begin(), dec->end()), t);
    }
    EXPECT_EQ(Crypto::Base64Encode(std::string_view("foobar")), "Zm9vYmFy");
    EXPECT_EQ(Crypto::Base64Encode(std::string_view("fo")), "Zm8=");
    engine::Debug::SetStderr(false);
    engine::LogCapture log;
    // Refused for: a length that is no multiple of four, a foreign character, '=' inside a group,
    // '=' before the last group, and non-zero leftover bits ('9' is 61, binary 111101, whose low
    // two bits belong to no byte).
    for (const char* bad : {"Zm8", "Zm8*", "Z=8=", "Zm9=Zm8=", "Zm9="})
        EXPECT_FALSE(Crypto::Base64Decode(bad)) << bad;
    EXPECT_TRUE(log.Contains("not Base64"));
}

}  // namespace
