/*
 * Checks RectTransform::ComputeRect against hand-worked rectangles in a 1000 by 500 parent, with
 * fixed and stretched anchors.
 */
#include <gtest/gtest.h>

#include "engine/core/RectTransform.h"

using namespace eng;

TEST(RectTransformTest, AnchorsPivotAndOffsets) {
    const Rect parent{0, 0, 1000, 500};
    struct Case {
        Vec2 aMin, aMax, pivot, pos, size;
        Rect want;
    };
    // Y grows upwards. In the top-left row the anchor is (0, 500), the offset moves the pivot to
    // (10, 490), and a height of 100 below that pivot gives y = 390.
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {450, 225, 100, 50}},  // centred
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {10, 5, 980, 490}},               // stretch with margins
        {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {200, 100}, {10, 390, 200, 100}},                // top-left pinned
        {{1, 0}, {1, 1}, {1, 0.5f}, {-5, 0}, {80, 0}, {915, 0, 80, 500}},  // right edge, stretched height
    };
    for (const Case& c : cases) {
        RectTransform rt;
        rt.anchorMin = c.aMin;
        rt.anchorMax = c.aMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.pos;
        rt.sizeDelta = c.size;
        EXPECT_EQ(rt.ComputeRect(parent), c.want);
    }
}
