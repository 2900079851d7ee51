#include "engine/platform/sdl_window/WindowFit.h"

#include <gtest/gtest.h>

namespace eng {
// Sizes read as 396x704 in failure messages.
void PrintTo(const PixelSize& s, std::ostream* os) { *os << s.width << "x" << s.height; }
}  // namespace eng

using namespace eng;

namespace {

constexpr PixelSize kDesign{1080, 1920};

// The usable area is the display less its panels; the window must leave 64 px for its title bar
// and keep the design's 9:16, never growing past the design itself.
TEST(WindowFitTest, OpensAtTheLargestDesignShapeTheUsableAreaHolds) {
    struct Case {
        PixelSize usable;
        PixelSize window;
    };
    const Case cases[] = {
        {{1366, 768}, {396, 704}},     // a laptop: the whole height less the title bar
        {{1366, 740}, {380, 676}},     // the same under a 28 px panel
        {{1920, 1080}, {572, 1016}},   // full HD
        {{1920, 1040}, {549, 976}},    // under a task bar
        {{720, 1280}, {684, 1216}},    // a portrait screen: height still the limit
        {{600, 1280}, {584, 1038}},    // a narrow one: width the limit
        {{2560, 1440}, {774, 1376}},   // larger displays grow the window ...
        {{3840, 2160}, {1080, 1920}},  // ... up to the design size and no further
        {{2160, 3840}, {1080, 1920}},  // a portrait 4K screen
        {{800, 600}, {302, 536}},      // an old one
        {{320, 240}, {270, 480}},      // a display too small for a readable game still gets a quarter of the design
        {{0, 0}, {270, 480}},          // nothing usable reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.usable));
        EXPECT_EQ(WindowFit::Opening(c.usable, kDesign), c.window);
    }
}

TEST(WindowFitTest, AKeptSizeIsCutDownToWhatTheUsableAreaHolds) {
    struct Case {
        PixelSize kept;
        PixelSize usable;
        PixelSize window;
    };
    const Case cases[] = {
        {{500, 800}, {1920, 1080}, {500, 800}},      // fits: as it was
        {{1900, 1000}, {1920, 1080}, {1900, 1000}},  // a wide window is fine, bars take the sides
        {{1900, 1000}, {1366, 768}, {1350, 704}},    // from a larger display: cut each way
        {{100, 100}, {1366, 768}, {270, 480}},       // never below the smallest window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.kept) + " on " + testing::PrintToString(c.usable));
        EXPECT_EQ(WindowFit::Fitted(c.kept, c.usable, kDesign), c.window);
    }
}

// Centred across; down, the title bar above the window is part of what is centred.
TEST(WindowFitTest, PlacesTheWindowInTheUsableAreaWithItsTitleBarOnScreen) {
    EXPECT_EQ(WindowFit::Place({0, 0, 1366, 768}, {396, 704}), (WindowRect{485, 0, 396, 704}));
    EXPECT_EQ(WindowFit::Place({0, 28, 1920, 1052}, {400, 700}), (WindowRect{760, 172, 400, 700}));
    EXPECT_EQ(WindowFit::Place({1920, 0, 1080, 1920}, {1080, 1920}), (WindowRect{1920, 0, 1080, 1920}))
        << "on a second display, never above or left of its usable area";
}

}  // namespace
