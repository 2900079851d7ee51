// Every character a label holds must reach the frame, whatever its size: punctuation that sits
// low (an underscore, a bar) must not be cut off at the bottom of its line.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/platform/sdl_render/SdlTextEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

using namespace eng;

namespace {

constexpr const char* kPunctuation = "_|!\"#$%&'()*+,-./:;<=>?@[\\]^`{}~";

long Ink(const Image& image) {
    long sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += image.GetPixel(x, y).a;
    return sum;
}

// A white label at the top left of a black 800 x 100 frame, drawn in software.
class TextPixelsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(800, 100);
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* label = GameObject::Create("Label", canvas);
        label->rectTransform().anchorMin = {0, 0};
        label->rectTransform().anchorMax = {1, 1};
        label->rectTransform().sizeDelta = {0, 0};
        text = label->AddComponent<Text>();
        text->color = {1, 1, 1, 1};
        render = RenderSystem::Headless();
        ASSERT_NE(render, nullptr);
        render->clearColor = {0, 0, 0, 1};
    }

    // The frame's brightest pixel in the middle half of the advance of text[at], in its first line.
    int BrightestAt(const Image& frame, size_t at) {
        TextMeasurer& measurer = TextMeasurer::Current();
        const float left = measurer.MeasureLine(text->text.substr(0, at), "", text->fontSize, false).x;
        const float right = measurer.MeasureLine(text->text.substr(0, at + 1), "", text->fontSize, false).x;
        const float quarter = (right - left) / 4;
        const int height = static_cast<int>(measurer.MeasureLine(text->text, "", text->fontSize, false).y);
        int brightest = 0;
        for (int y = 0; y < height + 2; ++y)
            for (int x = static_cast<int>(left + quarter); x < static_cast<int>(right - quarter); ++x)
                brightest = std::max<int>(brightest, frame.GetPixel(x, y).r);
        return brightest;
    }

    Engine engine;
    Text* text = nullptr;
    std::unique_ptr<RenderSystem> render;
};

}  // namespace

TEST_F(TextPixelsTest, EveryPunctuationCharacterHasInkAtEverySize) {
    SdlTextEngine engineText;
    for (const bool bold : {false, true})
        for (int size = 8; size <= 48; ++size)
            for (const char* c = kPunctuation; *c; ++c) {
                const std::string line(1, *c);
                const auto drawn = engineText.RenderLine(line, "", size, bold);
                ASSERT_NE(drawn, nullptr) << line;
                const Vec2 measured = engineText.MeasureLine(line, "", size, bold);
                EXPECT_EQ(drawn->height(), static_cast<int>(measured.y)) << "'" << line << "' at " << size;
                EXPECT_GT(Ink(*drawn), 100) << "'" << line << "' at " << size << (bold ? " bold" : "");
            }
}

// Labels as the game shows them, a saved song's name in a toast among them: every punctuation
// mark is drawn where it was measured.
TEST_F(TextPixelsTest, PunctuationOfALabelReachesTheFrame) {
    const std::vector<std::string> labels{"song_mod1_20270101_120000.ogg", "[a|b] (x, y; z) {c}",
                                          "a/b\\c @d ~e #1 50% & *!?"};
    for (const std::string& label : labels)
        for (const int size : {11, 12, 14, 20, 24, 40}) {
            text->fontSize = size;
            text->text = label;
            render->RenderFrame();
            const auto frame = render->backend().ReadPixels();
            ASSERT_NE(frame, nullptr);
            for (size_t at = 0; at < label.size(); ++at) {
                if (!std::ispunct(static_cast<unsigned char>(label[at]))) continue;
                EXPECT_GT(BrightestAt(*frame, at), 128) << "'" << label[at] << "' of " << label << " at " << size;
            }
        }
}
