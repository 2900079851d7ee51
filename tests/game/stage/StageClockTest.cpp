#include "game/stage/StageClock.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace stageclocktest {

class StageClockTest : public ::testing::Test {
protected:
    static constexpr int64_t kLoop = 36000;

    void SetUp() override {
        clock.SetLoopSeconds(0.75f);
        engine.Tick(1.0f / 60);  // one frame rendered: the mixer's clock at 800
    }
    eng::Engine engine;
    eng::AudioSystem audio{engine, {.offline = true}};
    StageClock clock;
};

TEST_F(StageClockTest, PhaseAndBoundariesComeFromTheAnchorOnTheSampleGrid) {
    ASSERT_EQ(clock.loopSamples(), kLoop);
    struct Case {
        const char* name;
        int64_t origin;  // -1: not anchored
        int64_t sample;
        int64_t phase;
        int64_t boundaryAfter;
    };
    const Case cases[] = {
        {"unanchored", -1, 5000, 0, -1},
        {"long before the anchor", 90000, 10, 0, 90000},
        {"just before the anchor", 90000, 89999, 0, 90000},
        {"on the anchor", 90000, 90000, 0, 90000 + kLoop},
        {"just after the anchor", 90000, 90001, 1, 90000 + kLoop},
        {"last sample of the first loop", 90000, 90000 + kLoop - 1, kLoop - 1, 90000 + kLoop},
        {"on a boundary", 90000, 90000 + 3 * kLoop, 0, 90000 + 4 * kLoop},
        {"many loops on", 90000, 90000 + 500 * kLoop + 7, 7, 90000 + 501 * kLoop},
        {"anchored on sample 0", 0, kLoop + 1, 1, 2 * kLoop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.origin < 0) clock.Reset();
        else clock.Anchor(c.origin);
        EXPECT_EQ(clock.anchored(), c.origin >= 0);
        EXPECT_EQ(clock.PhaseAt(c.sample), c.phase);
        EXPECT_EQ(clock.BoundaryAfter(c.sample), c.boundaryAfter);
    }
}

TEST_F(StageClockTest, LoopLengthIsWholeSamplesAndNeverZero) {
    for (const auto& [seconds, samples] : {std::pair{0.75f, kLoop}, std::pair{8.0f, int64_t{384000}},
                                           std::pair{7.5f, int64_t{360000}}, std::pair{0.0f, int64_t{1}}}) {
        clock.SetLoopSeconds(seconds);
        EXPECT_EQ(clock.loopSamples(), samples) << seconds;
    }
}

// A new batch names a sample a horizon ahead of the mixer, and never one before a batch already
// sent; each batch applies on its own sample.
TEST_F(StageClockTest, NewBatchesGoAHorizonAheadAndNeverBeforeAnEarlierOne) {
    const int64_t now = audio.mixer().sampleClock();
    ASSERT_EQ(clock.now(), now);
    EXPECT_EQ(clock.horizon(), 3000);
    EXPECT_EQ(clock.earliest(), now) << "offline, each frame renders after its batches are sent";
    EXPECT_EQ(clock.NextStartSample(), now + 3000);
    EXPECT_EQ(clock.batchSample(), -1);
    struct Case {
        int64_t at;
        int64_t nextStart;
    };
    for (const Case c : {Case{now + 1000, now + 3000}, Case{now + 9000, now + 9000}, Case{now + 4000, now + 9000}}) {
        int64_t inside = -1;
        clock.Schedule(c.at, [&] { inside = clock.batchSample(); });
        EXPECT_EQ(inside, c.at);
        EXPECT_EQ(clock.batchSample(), -1);
        EXPECT_EQ(clock.NextStartSample(), c.nextStart) << c.at - now;
    }
    engine.Tick(1.0f / 60);
    EXPECT_EQ(clock.now(), now + 800) << "the clock is the mixer's, moved by what was rendered";
}

// With a sound card, which takes the mix a block at a time, what is heard still moves on every
// frame and keeps within the block the card plays; once the card stops pulling it goes on to the
// end of what the card was given, at most a block, and stands still there.
TEST(StageClockCardTest, HeardMovesWithTheFramesInsideTheBlockTheCardPlays) {
    eng::Engine engine;
    eng::AudioSystem audio{engine};
    StageClock clock;
    constexpr int kBlock = 1024;
    constexpr int64_t kFrameSamples = 800;
    std::vector<float> block(2 * kBlock);
    eng::AudioMixer& mixer = audio.mixer();
    mixer.Render(block.data(), kBlock);
    int64_t played = 0;  // where the card plays: it asks for a block as the last one runs out
    int64_t before = -1;
    for (int frame = 0; frame < 120; ++frame) {
        const bool pulling = frame < 90;
        if (pulling) played += kFrameSamples;
        while (pulling && mixer.sampleClock() <= played) mixer.Render(block.data(), kBlock);
        engine.Tick(1.0f / 60);
        const int64_t heard = clock.heard();
        const int64_t truth = played - mixer.latencyFrames();
        EXPECT_LE(heard, truth + (pulling ? 0 : kBlock)) << frame;
        EXPECT_GT(heard, truth - kBlock) << frame;
        if (before >= 0 && pulling) {
            EXPECT_GT(heard, before) << frame;
        }
        if (frame > 95) {
            EXPECT_EQ(heard, before) << frame;
        }
        before = heard;
    }
}

}  // namespace stageclocktest
