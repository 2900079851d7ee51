// Performers dance on the beats the listener hears, measured frame by frame against the mixer's
// sample clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/game/stage/StageFixture.h"

namespace beatpulsetest {

// One frame as a performer showed it: the sample heard while it ran and the root's pose.
struct PoseFrame {
    int64_t heard;
    int64_t origin;
    eng::Vec2 scale;
    eng::Vec2 position;
};

class BeatPulseTest : public stagetest::StageFixture {
protected:
    static constexpr int kBeats1 = 4;  // mod 1's table gives its beats
    static constexpr int kBeats2 = 3;  // and so does its variant, mod 2

    stagetest::StageContent Content() const override {
        stagetest::StageContent c;
        c.mods = {{.id = 1, .mod2ID = 2}, {.id = 2, .mod2ID = 1}};
        return c;
    }
    void AfterBoot() override {
        std::string list =
            "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\tbeats\n";
        list += fmt::format("1\t1\tMod1\tc\t0\t{0}\t\t2\t0\t1\t0\t{1}\n", content.loopSeconds, kBeats1);
        list += fmt::format("2\t2\tMod2\tc\t0\t{0}\t\t1\t0\t1\t0\t{1}\n", content.loopSeconds, kBeats2);
        tables.Set("modMain", list);
        tables.Set("modMain_o", list);
        ModListTable::ResetForTests();
    }

    // n frames of the performer on slot k; heard is the sample clock as the frame ran, less the
    // limiter's look-ahead (rendered offline, nothing else lies between the mix and the listener).
    std::vector<PoseFrame> Record(int k, int n) {
        std::vector<PoseFrame> frames;
        for (int i = 0; i < n; ++i) {
            const int64_t heard = audio.mixer().sampleClock() - audio.mixer().latencyFrames();
            Frames(1);
            const eng::RectTransform& rt = Slot(k)->performer()->rectTransform();
            frames.push_back({heard, stage->clock().origin(), rt.localScale, rt.anchoredPosition});
        }
        return frames;
    }

    // Every frame where the pose peaks lies on a beat or less than a frame after it, every beat
    // heard has its peak, and the loop's downbeat lands hardest. Returns the worst offset in samples.
    static int64_t ExpectPeaksOnTheBeats(const std::vector<PoseFrame>& f, int beats) {
        const double beat = static_cast<double>(kLoop) / beats;
        std::vector<int64_t> peakBeats;
        float downbeats = 10, others = 0;
        int64_t worst = 0;
        for (size_t i = 1; i + 1 < f.size(); ++i) {
            if (!(f[i].scale.x > f[i - 1].scale.x + 1e-6f && f[i].scale.x >= f[i + 1].scale.x)) continue;
            const auto k = static_cast<int64_t>(std::llround(static_cast<double>(f[i].heard - f[i].origin) / beat));
            const int64_t offset = f[i].heard - (f[i].origin + static_cast<int64_t>(std::ceil(k * beat)));
            EXPECT_GE(offset, 0) << "a peak before beat " << k;
            EXPECT_LT(offset, kFrame) << "a peak more than a frame after beat " << k;
            worst = std::max(worst, std::abs(offset));
            peakBeats.push_back(k);
            if (k % beats == 0) downbeats = std::min(downbeats, f[i].scale.x);
            else others = std::max(others, f[i].scale.x);
        }
        EXPECT_GE(peakBeats.size(), static_cast<size_t>(2 * beats));
        if (peakBeats.empty()) return worst;
        EXPECT_EQ(static_cast<int64_t>(peakBeats.size()), peakBeats.back() - peakBeats.front() + 1)
            << "a beat heard without its peak, or one with two";
        EXPECT_GT(downbeats, others);
        return worst;
    }
};

TEST_F(BeatPulseTest, APlayingPerformerPeaksOnEveryHeardBeatAcrossAPauseAndASwitch) {
    Drop(0, 0);
    Until([&] { return stage->clock().anchored() && audio.mixer().sampleClock() > stage->clock().origin(); });
    std::vector<PoseFrame> frames = Record(0, 110);
    eng::AudioListener::SetPause(true);
    const std::vector<PoseFrame> paused = Record(0, 40);
    eng::AudioListener::SetPause(false);
    const std::vector<PoseFrame> resumed = Record(0, 110);
    // Standing still with the clock: the pose the pause faded out on stays.
    EXPECT_EQ(paused.back().heard, paused[paused.size() / 2].heard);
    EXPECT_EQ(paused.back().scale.x, paused[paused.size() / 2].scale.x);
    frames.insert(frames.end(), paused.begin(), paused.end());
    frames.insert(frames.end(), resumed.begin(), resumed.end());
    int64_t worst = ExpectPeaksOnTheBeats(frames, kBeats1);

    GameData::UnlockModSwitch(1, 2);
    stage->OnSwitchBtnClick();
    Until([&] { return stage->curModId() == 2 && !Slot(0)->isAniPlaying(); });
    ASSERT_EQ(stage->curModId(), 2);
    Drop(0, 0);
    Until([&] { return stage->clock().anchored() && audio.mixer().sampleClock() > stage->clock().origin(); });
    worst = std::max(worst, ExpectPeaksOnTheBeats(Record(0, 140), kBeats2));
    std::printf("worst offset of a peak from its beat: %lld samples (a frame is %lld)\n", static_cast<long long>(worst),
                static_cast<long long>(kFrame));
}

// A performer waiting for its first boundary stands still until the boundary is heard; a muted
// one ends the beat under way and then stands still.
TEST_F(BeatPulseTest, WaitingAndMutedPerformersStandStill) {
    Drop(0, 0);
    Until([&] { return stage->clock().anchored() && audio.mixer().sampleClock() > stage->clock().origin(); });
    Until([&] { return stage->clock().PhaseAt(audio.mixer().sampleClock()) > kLoop / 5; });
    const int64_t boundary = stage->clock().BoundaryAfter(audio.mixer().sampleClock());
    Drop(1, 1);
    Until([&] { return Slot(1)->performer() != nullptr; });
    std::vector<PoseFrame> frames = Record(1, 60);
    bool dancedOnTheBoundary = false;
    for (const PoseFrame& f : frames) {
        if (f.heard < boundary) {
            EXPECT_EQ(f.scale.x, 1.0f) << "danced while waiting, " << boundary - f.heard << " samples early";
        } else if (f.heard < boundary + kFrame) {
            dancedOnTheBoundary = f.scale.x > 1.05f;
        }
    }
    EXPECT_TRUE(dancedOnTheBoundary);

    stage->SelectPlayerMod(Slot(1));
    stage->OnMuteBtnClick();
    ASSERT_TRUE(Slot(1)->GetData().IsMute);
    const int64_t nextBeat = stage->clock().BeatSample(stage->clock().BeatAt(stage->clock().heard()) + 1);
    frames = Record(1, 60);
    for (const PoseFrame& f : frames) {
        if (f.heard < nextBeat) continue;
        EXPECT_EQ(f.scale.x, 1.0f);
        EXPECT_EQ(f.scale.y, 1.0f);
        EXPECT_EQ(f.position.y, 0.0f);
    }
    EXPECT_GE(frames.back().heard, nextBeat + kLoop / 2);
}

// Performers whose "anim1" shows how far it is through its clip: the image's scale runs from 0 at
// the clip's start to 1 at its end. Sound a is one loop long, b two.
class PerformanceFollowTest : public BeatPulseTest {
protected:
    stagetest::StageContent Content() const override {
        stagetest::StageContent c = BeatPulseTest::Content();
        c.sounds = {{"a", 1, 0.1f}, {"b", 2, 0.2f}};
        return c;
    }
    void AfterBoot() override {
        BeatPulseTest::AfterBoot();
        for (const auto& sound : content.sounds) {
            const float length = content.loopSeconds * static_cast<float>(sound.loops);
            testsupport::WriteFile(dir / "streaming" / "aa" / "t" / ("Mod1_Prefab_" + sound.name + "_0.json"),
                                   fmt::format(R"({{"name": "{0}_0", "rect": {{"sizeDelta": [240, 300]}}, "children": [
                {{"name": "mask", "children": [{{"name": "image", "components": [{{"type": "Image"}},
                  {{"type": "Animator", "controller": {{"default": "anim1", "states": [{{"name": "anim1"}}],
                    "clips": {{"anim1": {{"length": {1}, "loop": true, "tracks": [
                      {{"target": "", "property": "scale", "keys": [[0, [0, 0]], [{1}, [1, 1]]]}}]}}}}}}}}]}}]}},
                {{"name": "pause", "active": false}}, {{"name": "wait", "active": false}}]}})",
                                               sound.name, length));
        }
    }
    float ShownTime(int k) const { return Slot(k)->performer()->Find("mask/image")->rectTransform().localScale.x; }
};

// The poses of a performance meet the notes the listener hears: one loop's clip is where the loop
// is, a two-loop clip in the half that plays, the first one first; also after a pause.
TEST_F(PerformanceFollowTest, APerformanceIsWhereTheHeardLoopIs) {
    Drop(0, 0);
    Drop(1, 1);
    Until([&] { return stage->clock().anchored() && audio.mixer().sampleClock() > stage->clock().origin(); });
    auto expectInStep = [&](int frames, const char* when) {
        double worst[2] = {0, 0};
        for (int i = 0; i < frames; ++i) {
            const int64_t heard = audio.mixer().sampleClock() - audio.mixer().latencyFrames();
            Frames(1);
            const int64_t since = heard - stage->clock().origin();
            const double inLoop = static_cast<double>(since % kLoop) / kLoop;
            const double expected[] = {inLoop, (static_cast<double>(since / kLoop % 2) + inLoop) / 2};
            for (int k = 0; k < 2; ++k) {
                const double off = std::fabs(ShownTime(k) - expected[k]);
                worst[k] = std::max(worst[k], std::min(off, 1 - off));
            }
        }
        EXPECT_LT(worst[0], 1e-3) << "the one-loop clip " << when;
        EXPECT_LT(worst[1], 1e-3) << "the two-loop clip " << when;
    };
    expectInStep(3 * kLoop / kFrame, "before a pause");
    eng::AudioListener::SetPause(true);
    Frames(40);
    eng::AudioListener::SetPause(false);
    expectInStep(3 * kLoop / kFrame, "after it");
}

}  // namespace beatpulsetest
