/*
 * Checks Base64 in both directions: known pairs with zero, one and two padding characters, bytes
 * above 0x7F, line breaks inside the text, and malformed input, for which Decode returns an empty
 * optional.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/Base64.h"

namespace {

eng::Bytes ToBytes(std::string_view s) { return eng::Bytes(s.begin(), s.end()); }

TEST(Base64, EncodesAndDecodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (auto [plain, encoded] : cases) {
        EXPECT_EQ(eng::Base64::Encode(std::string_view(plain)), encoded);
        auto decoded = eng::Base64::Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, ToBytes(plain)) << encoded;
    }
}

TEST(Base64, EncodesHighBytes) {
    eng::Bytes data = {0xFB, 0xFF, 0xFE};
    // The 24 bits split into 62, 63, 63, 62, which reaches the last two characters of the standard
    // alphabet.
    EXPECT_EQ(eng::Base64::Encode(data), "+//+");
    EXPECT_EQ(*eng::Base64::Decode("+//+"), data);
}

TEST(Base64, SkipsLineBreaks) {
    auto decoded = eng::Base64::Decode("Zm9v\r\nYmFy\n");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, ToBytes("foobar"));
}

TEST(Base64, RejectsMalformedText) {
    // Covers a length that is no multiple of four, a foreign character, and padding that is too
    // long, too early or followed by data.
    for (const char* bad : {"Zm9", "Zm9v!", "Zg=a", "Z===", "Zm=v", "=Zm9"}) {
        EXPECT_FALSE(eng::Base64::Decode(bad).has_value()) << bad;
    }
}

}  // namespace
