#include "engine/platform/sdl_window/WindowView.h"

#include <gtest/gtest.h>

namespace eng {
// Areas read as 432x768+467+0 in failure messages.
void PrintTo(const WindowRect& r, std::ostream* os) { *os << r.width << "x" << r.height << "+" << r.x << "+" << r.y; }
}  // namespace eng

using namespace eng;

namespace {

constexpr PixelSize kDesignSize{1080, 1920};

TEST(WindowViewTest, TheScreenIsTheLargestDesignShapeCentredInTheWindowsPixels) {
    struct Case {
        PixelSize points;
        PixelSize pixels;
        WindowRect area;
    };
    const Case cases[] = {
        {{396, 704}, {396, 704}, {0, 0, 396, 704}},         // the opening window: no bars
        {{1366, 768}, {1366, 768}, {467, 0, 432, 768}},     // wide: bars left and right
        {{1920, 1080}, {1920, 1080}, {656, 0, 608, 1080}},  // 607.5 rounds up, the bars share the rest
        {{572, 1016}, {572, 1016}, {0, 0, 572, 1016}},      // a half pixel off the shape is no bar
        {{720, 1600}, {720, 1600}, {0, 160, 720, 1280}},    // tall: bars above and below
        {{683, 384}, {1366, 768}, {467, 0, 432, 768}},      // high density: drawn at the real pixels
        {{0, 0}, {0, 0}, {0, 0, 1, 1}},                     // minimised: never an empty screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.pixels));
        const WindowView view(c.points, c.pixels, kDesignSize);
        EXPECT_EQ(view.area(), c.area);
        EXPECT_EQ(view.screen(), (PixelSize{c.area.width, c.area.height}));
    }
}

// Window points come from the top left; the engine's screen has its origin at the lower left of
// the screen area, in drawn pixels.
TEST(WindowViewTest, WindowPointsMapOntoTheScreenAreaInItsPixels) {
    const WindowView wide({1366, 768}, {1366, 768}, kDesignSize);
    EXPECT_EQ(wide.ToScreen(467, 0), (Vec2{0, 768}));
    EXPECT_EQ(wide.ToScreen(467 + 432, 768), (Vec2{432, 0}));
    EXPECT_EQ(wide.ToScreen(100, 300).x, -367) << "a point over a bar is off the screen";
    EXPECT_EQ(wide.TouchToScreen(0.5f, 0.5f), (Vec2{216, 384}));

    const WindowView dense({683, 384}, {1366, 768}, kDesignSize);
    EXPECT_EQ(dense.ToScreen(300, 100), (Vec2{133, 568})) << "points are two pixels each";
    EXPECT_EQ(dense.TouchToScreen(0.5f, 0.5f), (Vec2{216, 384}));

    const WindowView tall({720, 1600}, {720, 1600}, kDesignSize);
    EXPECT_EQ(tall.ToScreen(10, 160 + 1280), (Vec2{10, 0}));
}

}  // namespace
