// When placed sounds are heard, measured in the rendered mix.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/stage/StageFixture.h"

namespace stagetimingtest {

class StageTimingTest : public stagetest::StageFixture {
protected:
    // The first sample from `from` on where the mix holds more than sound 0 alone.
    int64_t SecondSoundHeardFrom(int64_t from, int64_t to) const {
        const std::vector<float>& mix = audio.recorded();
        for (int64_t t = from; t < to && 2 * t < static_cast<int64_t>(mix.size()); ++t)
            if (std::fabs(mix[2 * t] - Sound(0, t)) > 1e-5f) return t;
        return -1;
    }
};

// A sound placed while the band plays starts on the first boundary after its entrance ends, also
// when that boundary's restarts were already on their way to the mixer: a few milliseconds late
// for the batch never cost a whole loop of waiting.
TEST_F(StageTimingTest, ASoundStartsOnTheFirstBoundaryAfterItsEntranceEnds) {
    struct Case {
        const char* name;
        int64_t endsBefore;  // samples from the entrance's end to the boundary, roughly
        bool batchOut;       // the boundary's restarts went out before the entrance ended
    };
    const Case cases[] = {
        {"ends before the boundary goes out", 6000, false},
        {"ends just after the boundary went out", 2000, true},
        {"ends a frame before the boundary", 900, true},
        {"ends just after the boundary", -500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stage->OnClearBtnClick();
        Until([&] { return !Slot(0)->isAniPlaying() && !Slot(1)->isAniPlaying(); });
        Drop(0, 0);
        Until([&] { return stage->clock().anchored(); });
        const int64_t boundary = stage->clock().origin() + kLoop;
        // The entrance lasts 0.25 s of frames.
        Until([&] { return audio.mixer().sampleClock() + kRate / 4 + c.endsBefore >= boundary; });
        Drop(1, 1);
        int64_t ended = -1;
        int64_t committed = -1;
        while (ended < 0) {
            const int64_t before = audio.mixer().sampleClock();
            engine.Tick(kStep);
            if (!Slot(1)->isAniPlaying()) ended = before, committed = stage->committedBoundary();
        }
        ASSERT_EQ(committed >= boundary, c.batchOut)
            << "the case missed its moment: ended " << boundary - ended << " samples before the boundary";
        const int64_t expected = ended <= boundary ? boundary : boundary + kLoop;
        Until([&] { return audio.mixer().sampleClock() > boundary + 2 * kLoop; });
        EXPECT_EQ(SecondSoundHeardFrom(ended - kFrame, boundary + 2 * kLoop), expected)
            << "its entrance ended " << boundary - ended << " samples before the boundary";
    }
}

}  // namespace stagetimingtest
