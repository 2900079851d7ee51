/*
 * Checks how Options::Parse reads --size: a good value arrives as the size of the parsed options,
 * while a bad or absent one gives a false result and an exact message in the caller's error
 * string.
 */
#include <gtest/gtest.h>

#include "app/vormel/Options.h"

namespace {

TEST(OptionsSizeTest, ReadsWidthByHeightInPixels) {
    std::string error;
    const auto options = Options::Parse({"--headless", "--size", "720x1280"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->size, (eng::PixelSize{720, 1280}));
    EXPECT_FALSE(Options::Parse({}, error)->size) << "the settings' screen unless asked";
    EXPECT_NE(Options::Usage().find("--size WxH"), std::string::npos);
}

TEST(OptionsSizeTest, RejectsWhatIsNotAScreenSize) {
    // Each entry breaks the form in its own way, except 16385x100, which is well formed but too
    // wide.
    for (const char* bad : {"720", "720x", "x1280", "720x1280x2", "720*1280", "0x1280", "720x-1", "720 x1280",
                            "16385x100", "1.5x2", "720X1280"}) {
        std::string error;
        EXPECT_FALSE(Options::Parse({"--size", bad}, error)) << bad;
        EXPECT_EQ(error, std::string("--size needs WIDTHxHEIGHT in pixels, not '") + bad + "'");
    }
    std::string error;
    EXPECT_FALSE(Options::Parse({"--size"}, error));
    EXPECT_EQ(error, "--size needs a value");
}

}  // namespace
