/*
 * Checks that a label wider than its box slides from end to end, and that a narrow one rests. Make
 * builds box, label and marquee, and Run ticks the engine while recording how far the label got.
 * The tests change the label's width directly, without telling the marquee, which has to notice it
 * in its own frame update.
 */
#include "game/ui/ComMarquee.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/Text.h"

namespace {

// A box 100 units wide with a centred label inside it.
class ComMarqueeTest : public ::testing::Test {
protected:
    // A text of 140 in the box of 100 is 40 too wide; half of that plus the padding of 10 gives
    // the ends -30 and 30. The index is the number of turns, and -1 means no limit.
    void Make(float textWidth, int index) {
        eng::GameObject* box = eng::GameObject::Create("Box");
        box->rectTransform().sizeDelta = {100, 40};
        eng::GameObject* label = eng::GameObject::Create("Label", box);
        label->rectTransform().sizeDelta = {textWidth, 40};
        label->rectTransform().anchoredPosition = {0, 5};
        text = label->AddComponent<eng::Text>();
        marquee = box->AddComponent<ComMarquee>();
        marquee->graphic = text;
        marquee->padding = 10;
        marquee->speed = 1;
        marquee->Index = index;
    }
    // Runs frames; returns the smallest and largest x the label reached.
    std::pair<float, float> Run(int frames) {
        // Starting with the present x makes a label that stays put return the same value twice.
        float lo = x(), hi = x();
        for (int i = 0; i < frames; ++i) {
            engine.Tick(1.0f / 60);
            lo = std::min(lo, x());
            hi = std::max(hi, x());
        }
        return {lo, hi};
    }
    float x() const { return text->rectTransform().anchoredPosition.x; }

    eng::Engine engine;
    eng::Text* text = nullptr;
    ComMarquee* marquee = nullptr;
};

}  // namespace

TEST_F(ComMarqueeTest, AWideTextSlidesBetweenItsEndsForEverOrUntilItsTurnsAreUsed) {
    Make(140, -1);
    EXPECT_EQ(Run(1000), std::make_pair(-30.0f, 30.0f));
    EXPECT_TRUE(marquee->needMove);

    engine.scene().DestroyAll();
    Make(140, 2);
    EXPECT_EQ(Run(1000), std::make_pair(-30.0f, 30.0f));
    EXPECT_FALSE(marquee->needMove);
    EXPECT_EQ(x(), 30.0f);  // stopped at the right end after two turns at the left
    // The turns are counted down in the field itself, from 2 to 0.
    EXPECT_EQ(marquee->Index, 0);
}

TEST_F(ComMarqueeTest, ANarrowTextStaysAndANewWidthIsJudgedAgain) {
    Make(80, -1);
    EXPECT_EQ(Run(100), std::make_pair(0.0f, 0.0f));
    // The difference is 80 - 100. Below zero the text fits, so the padding does not come into
    // play.
    EXPECT_FLOAT_EQ(marquee->maxDelta, -20);

    text->rectTransform().sizeDelta.x = 160;  // a longer text
    // Now 60 too wide: 60 / 2 + 10 = 40.
    EXPECT_EQ(Run(200), std::make_pair(-40.0f, 40.0f));

    text->rectTransform().sizeDelta.x = 60;
    // One frame is enough to stop the movement and put the label back, including the y of 5 that
    // Make gave it.
    Run(1);
    EXPECT_FALSE(marquee->needMove);
    EXPECT_EQ(text->rectTransform().anchoredPosition, (eng::Vec2{0, 5}));  // back where it began
}
