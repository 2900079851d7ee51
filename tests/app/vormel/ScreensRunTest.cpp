// The screens end to end: the shipped demo script and the home, loading and rating flows of whole runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// The loudest 16-bit sample of a WAV file; 0 for anything else.
int PeakOf(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    const size_t data = bytes.find("data");
    if (ReadWav(file).bits != 16 || data == std::string::npos) return 0;
    int peak = 0;
    for (size_t at = data + 8; at + 2 <= bytes.size(); at += 2) {
        int16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return peak;
}

class ScreensRunTest : public GameScreensTest {};

// The script `make run` plays without a display: every screen, four sounds that really sound.
TEST_F(ScreensRunTest, TheHeadlessDemoPlacesFourSoundsAndComesHome) {
    std::string script = ReadFile(kSource / "content" / "demo" / "demo.txt");
    for (size_t at; (at = script.find("DEMO")) != std::string::npos;) script.replace(at, 4, _dir.path().string());
    WriteFile(_dir / "demo.txt", script);
    const fs::path wav = _dir / "stage.wav";
    ASSERT_EQ(Game({"--script", (_dir / "demo.txt").string(), "--record", wav.string()}), 0) << Output();
    const std::string out = Output();
    for (const char* shot : {"1-boot", "2-home", "3-tag", "4-loading", "5-stage", "6-variant", "7-home-again"})
        EXPECT_TRUE(IsPng(_dir / (std::string(shot) + ".png"))) << shot;
    EXPECT_EQ(Count(out, "[ProductAnalytics] ingame_taptoplay"), 4u) << out;
    EXPECT_EQ(Count(out, "input script: no object"), 0u) << out;
    EXPECT_NE(At(out, "[AdManager] rewarded swapmod"), std::string::npos) << "the switch was pressed\n" << out;
    EXPECT_NE(At(out, "ShowInts backhome"), std::string::npos) << out;
    EXPECT_GT(PeakOf(wav), 3000) << "the stage is heard";
}

}  // namespace

namespace {

// In the background no time passes: the frames come, but the mix (and the game's clock) wait.
TEST_F(ScreensRunTest, ScriptedPauseStopsGameTimeAndFocusIsTold) {
    WriteFile(_dir / "pause.txt",
              "frame 30 focus off\nframe 31 pause on\nframe 200 pause off\nframe 201 focus on\n"
              "frame 210 pause maybe\nframe 260 quit\n");
    const fs::path wav = _dir / "mix.wav";
    ASSERT_EQ(Game({"--script", (_dir / "pause.txt").string(), "--record", wav.string()}), 0) << Output();
    const std::string out = Output();
    const size_t lost = At(out, "application lost focus"), paused = At(out, "application paused"),
                 resumed = At(out, "application resumed"), focused = At(out, "application focused");
    ASSERT_NE(focused, std::string::npos) << out;
    EXPECT_LT(lost, paused);
    EXPECT_LT(paused, resumed);
    EXPECT_LT(resumed, focused);
    EXPECT_NE(At(out, "input script: pause maybe: expected on or off"), std::string::npos) << out;
    EXPECT_NE(At(out, "stopped after 260 frames"), std::string::npos) << out;
    // Frames 32 to 200 are paused: 91 of the 260 frames move time on.
    const Wav mix = ReadWav(wav);
    ASSERT_GT(mix.rate, 0);
    EXPECT_NEAR(static_cast<double>(mix.frames), 91.0 / 60 * mix.rate, mix.rate / 60.0);
}

}  // namespace
