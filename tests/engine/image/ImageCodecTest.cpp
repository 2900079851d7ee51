/*
 * Checks that an image survives being saved as PNG and decoded again, from a file and from memory,
 * and that unusable input gives no image but a reason. Each test works in its own temporary
 * folder. Where the error text is compared, only a fragment of it has to match.
 */
#include <gtest/gtest.h>

#include "engine/image/ImageCodec.h"
#include "tests/support/TempDir.h"

using namespace eng;

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    testsupport::TempDir dir;
    Image image(5, 3);
    // The largest values are 4 * 50 = 200 and 4 * 60 + 2 = 242, so nothing wraps in a byte. Pixel
    // (0, 0) has alpha 0 but blue 7, which premultiplied alpha would lose.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.SetPixel(
                x, y,
                {static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 7, static_cast<uint8_t>(x * 60 + y)});
    std::string error;
    ASSERT_TRUE(ImageCodec::SavePng(image, dir / "a.png", &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png.tmp"));

    auto decoded = ImageCodec::DecodeFile(dir / "a.png", &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width(), 5);
    EXPECT_EQ(decoded->height(), 3);
    EXPECT_EQ(decoded->pixels(), image.pixels());

    const std::string bytes = testsupport::ReadFile(dir / "a.png");
    auto fromMemory = ImageCodec::DecodeMemory({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, &error);
    ASSERT_TRUE(fromMemory) << error;
    EXPECT_EQ(fromMemory->pixels(), image.pixels());
}

TEST(ImageCodec, BadInputGivesNoImageAndAReason) {
    testsupport::TempDir dir;
    ASSERT_TRUE(ImageCodec::SavePng(Image(4, 4), dir / "good.png"));
    const std::string good = testsupport::ReadFile(dir / "good.png");
    // Half the file still starts with the PNG signature, so it is recognised and fails only in
    // decoding. The next file has a PNG name but other content, so the content must decide.
    testsupport::WriteFile(dir / "truncated.png", good.substr(0, good.size() / 2));
    testsupport::WriteFile(dir / "text.png", "GIF89a not an image");

    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"absent.png", "cannot be read"},
        {"text.png", "not a PNG or JPEG"},
        {"truncated.png", "cannot decode"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(ImageCodec::DecodeFile(dir / c.file, &error), nullptr) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << " -> " << error;
    }
}

TEST(ImageCodec, SavingFailsCleanly) {
    testsupport::TempDir dir;
    std::string error;
    EXPECT_FALSE(ImageCodec::SavePng(Image(), dir / "empty.png", &error));
    // The parent folders do not exist, and saving must fail rather than create them.
    EXPECT_FALSE(ImageCodec::SavePng(Image(2, 2), dir / "no" / "such" / "folder.png", &error));
    EXPECT_FALSE(error.empty());
}
