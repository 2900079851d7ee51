// The stage's recorded mix around a pause for an advertisement, end to end: the real executable,
// headless, playing the content the build made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/app/vormel/GameRun.h"

namespace {

namespace fs = std::filesystem;
using gamerun::kSource;
using testsupport::WavFile;

constexpr int64_t kRate = 48000;
constexpr int64_t kFade = kRate / 200;  // the pause's fade, each way

// The recording with `cut` frames of its silence [from, to) taken out.
class Cut {
public:
    Cut(const std::vector<int16_t>& s, int64_t from, int64_t to, int64_t cut)
        : _s(s), _keep(from + (to - from - cut)), _cut(cut) {}
    int16_t at(int64_t frame, int channel) const { return _s[2 * (frame < _keep ? frame : frame + _cut) + channel]; }
    // Frames of [from, to) that differ from those a loop earlier.
    int64_t Aperiodic(int64_t from, int64_t to, int64_t loop) const {
        int64_t n = 0;
        for (int64_t i = from; i < to; ++i) n += at(i, 0) != at(i - loop, 0) || at(i, 1) != at(i - loop, 1);
        return n;
    }

private:
    const std::vector<int16_t>& _s;
    int64_t _keep, _cut;
};

class StageAudioRunTest : public gamerun::GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        // A short ad keeps the run short; a rewarded one watched that long has earned its reward.
        std::string settings = testsupport::ReadFile(_config);
        for (const auto& [from, to] :
             {std::pair{"headless_close_s = 16.0", "headless_close_s = 2.0"}, {"video_s = 15.0", "video_s = 1.5"}}) {
            const size_t at = settings.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            settings.replace(at, std::string(from).size(), to);
        }
        testsupport::WriteFile(_config, settings);
    }
    std::vector<int16_t> Record(int mod, const std::string& script) {
        const fs::path record = _dir / "mix.wav";
        EXPECT_EQ(Game({"--stage-mod", std::to_string(mod), "--script",
                        (kSource / "tests/app/vormel/scripts" / script).string(), "--record", record.string()}),
                  0)
            << Output();
        EXPECT_TRUE(Said("广告展示设置当前Time0")) << "no ad paused the stage";
        return WavFile(record).Samples16();
    }
};

}  // namespace

// With the ad break's silence cut out, the song is periodic with its loop to the sample: the
// loops go on exactly where they stopped, and the fade-in picks up on the very step where the
// fade-out left off.
TEST_F(StageAudioRunTest, AnAdBreakCutOutOfTheRecordingLeavesTheSongOnItsLoopToTheSample) {
    const std::vector<int16_t> mix = Record(1, "stage-ad-break.txt");
    const int64_t loop = std::llround(gamerun::LoopTime(1) * kRate);
    const auto [from, to] = gamerun::LongestSilence(mix);
    ASSERT_GT(from, 40 * kRate) << "the pause is the ad break's";
    ASSERT_LT(to + loop + kRate, static_cast<int64_t>(mix.size() / 2)) << "the song goes on a loop after it";

    // The silence may be longer than the pause by fade frames that rounded to nothing: the cut is
    // the one after which what follows the fades is the loop of before.
    std::vector<int64_t> fits;
    for (int64_t cut = to - from; cut >= to - from - 2 * kFade && cut > 0; --cut) {
        const Cut heard(mix, from, to, cut);
        const int64_t after = from + (to - from - cut) + kFade;
        if (heard.Aperiodic(after, after + kRate / 20, loop) == 0) fits.push_back(cut);
    }
    ASSERT_EQ(fits.size(), 1u) << "no single cut puts the song back on its loop";
    const Cut heard(mix, from, to, fits[0]);
    const int64_t after = from + (to - from - fits[0]) + kFade;
    EXPECT_EQ(heard.Aperiodic(after, from - 2 * kFade + loop, loop), 0) << "the loop after the pause, to the fade-out";

    // The fades: down to 1/F of the level, then back up from 1/F, around one frame p, each frame a
    // loop later than the same frame of the song.
    float loudest = 0;
    for (int64_t j = from - kFade; j < from + 2 * kFade; ++j)
        loudest = std::max<float>(loudest, std::abs(heard.at(j - loop, 0)));
    ASSERT_GT(loudest, 2000) << "the pause fell on near silence; these fades show nothing";
    const auto fadesMeetAt = [&](int64_t p) {
        for (int64_t j = p - kFade - 16; j < p + kFade + 16; ++j) {
            const int64_t d = j - p;
            const double gain = d < -kFade ? 1 : d < 0 ? double(-d) / kFade : d < kFade ? double(d + 1) / kFade : 1;
            for (int channel : {0, 1})
                if (std::abs(heard.at(j, channel) - gain * heard.at(j - loop, channel)) > 1) return false;
        }
        return true;
    };
    bool met = false;
    for (int64_t p = from - kFade; p <= from + (to - from - fits[0]) + kFade && !met; ++p) met = fadesMeetAt(p);
    EXPECT_TRUE(met) << "the resume does not start on the step where the pause stopped";
}

// The variant switch's video pauses the stage; when the reward comes, the stage is cleared. What
// was playing faded out with the pause and must not be heard again as the video closes.
TEST_F(StageAudioRunTest, ClearingTheStageAsTheVideoClosesIsSilent) {
    const std::vector<int16_t> mix = Record(2, "stage-switch-video.txt");
    ASSERT_TRUE(Said("click_swap")) << Output();
    const int64_t frames = static_cast<int64_t>(mix.size() / 2);
    const auto sounds = [&](int64_t i) { return mix[2 * i] != 0 || mix[2 * i + 1] != 0; };
    int64_t last = frames - 1;
    while (last >= 0 && !sounds(last)) --last;
    // The pause: the first half second of silence after the sound began.
    int64_t paused = 0;
    while (paused < frames && !sounds(paused)) ++paused;
    for (int64_t quiet = 0; paused < frames && quiet < kRate / 2; ++paused) quiet = sounds(paused) ? 0 : quiet + 1;
    paused -= kRate / 2;
    ASSERT_LT(paused, frames - 3 * kRate) << "the pause and the cleared stage after it";
    EXPECT_LT(last, paused) << "heard " << 1000.0 * double(last - paused) / kRate << " ms after the pause began";
}
