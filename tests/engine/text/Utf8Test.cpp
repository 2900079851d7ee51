#include <gtest/gtest.h>

#include <string>

#include "engine/text/Utf8.h"

namespace {

TEST(Utf8, RoundTripsEveryEncodedLength) {
    std::u32string text = U"a\u00E9\u4E2D\U0001F3B5";
    std::string encoded = eng::Utf8::Encode(text);
    EXPECT_EQ(encoded, "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x8E\xB5");
    EXPECT_TRUE(eng::Utf8::IsValid(encoded));
    EXPECT_EQ(eng::Utf8::Decode(encoded), text);
}

TEST(Utf8, RejectsIllFormedSequences) {
    const char* cases[] = {
        "\x80",              // lone continuation byte
        "\xC0\xAF",          // overlong "/"
        "\xE0\x80\xAF",      // overlong three-byte form
        "\xED\xA0\x80",      // surrogate U+D800
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\xE4\xB8",          // truncated at the end
        "\xFF",
    };
    for (const char* bad : cases) EXPECT_FALSE(eng::Utf8::IsValid(bad)) << bad;
}

TEST(Utf8, DecodeReplacesEachBadSequenceOnce) {
    // A truncated three-byte sequence followed by good text: one replacement, then the text.
    EXPECT_EQ(eng::Utf8::Decode("\xE4\xB8"
                                "ab\xFF"
                                "c"),
              U"\uFFFDab\uFFFDc");
}

TEST(Utf8, EncodeReplacesCodePointsThatHaveNoUtf8Form) {
    std::u32string bad = {0xD800, U'x', 0x110000};
    EXPECT_EQ(eng::Utf8::Encode(bad), "\xEF\xBF\xBDx\xEF\xBF\xBD");
}

TEST(Utf8, StripBomRemovesOnlyALeadingMark) {
    EXPECT_EQ(eng::Utf8::StripBom("\xEF\xBB\xBFVer:1"), "Ver:1");
    EXPECT_EQ(eng::Utf8::StripBom("Ver:1\xEF\xBB\xBF"), "Ver:1\xEF\xBB\xBF");
    EXPECT_EQ(eng::Utf8::StripBom(""), "");
}

}  // namespace
