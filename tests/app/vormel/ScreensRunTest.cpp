// The screens end to end: the shipped demo script and the home, loading and rating flows of whole runs.
#include <gtest/gtest.h>

#include <cstdlib>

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
    int peak = 0;
    for (int16_t v : WavFile(file).Samples16()) peak = std::max(peak, std::abs(static_cast<int>(v)));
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
    for (const char* shot :
         {"1-boot", "2-home", "3-tag", "4-loading", "5-stage", "6-variant", "7-home-ad", "8-home-again"})
        EXPECT_TRUE(IsPng(_dir / (std::string(shot) + ".png"))) << shot;
    EXPECT_EQ(Count(out, "[ProductAnalytics] ingame_taptoplay"), 4u) << out;
    EXPECT_EQ(Count(out, "input script: no object"), 0u) << out;
    const size_t swap = At(out, "[ProductAnalytics] click_swap"), home = At(out, "[ProductAnalytics] click_home\n");
    ASSERT_NE(swap, std::string::npos) << "the rewarded video unlocked the variant\n" << out;
    ASSERT_NE(home, std::string::npos) << out;
    EXPECT_LT(swap, home);
    EXPECT_NE(out.find("InterstitialAdShowEvent", home), std::string::npos) << "the interstitial on coming home\n"
                                                                            << out;
    EXPECT_GT(PeakOf(wav), 3000) << "the stage is heard";
}

}  // namespace

namespace {

// In the background no time passes: the frames come, but the mix (and the game's clock) wait.
// The run ends at a script time, not at a frame: frames that wait on a request follow the wall
// clock, so a busy machine gives them longer steps, and a frame count would not say how long the mix
// is. Script time goes on while paused, one frame's worth a paused frame, so the 169 paused frames
// (31 to 200) take 169/60 s of it and the mix is the rest.
TEST_F(ScreensRunTest, ScriptedPauseStopsGameTimeAndFocusIsTold) {
    WriteFile(_dir / "pause.txt",
              "frame 30 focus off\nframe 31 pause on\nframe 200 pause off\nframe 201 focus on\n"
              "frame 210 pause maybe\nat 4.9 quit\n");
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
    const size_t stopped = At(out, "stopped after ");
    ASSERT_NE(stopped, std::string::npos) << out;
    EXPECT_GT(std::stoi(out.substr(stopped + 14)), 210) << "the paused frames came";
    // Had the paused frames moved the game's time on, the mix would be 4.9 s long.
    const WavFile mix(wav);
    ASSERT_GT(mix.rate, 0);
    EXPECT_NEAR(static_cast<double>(mix.frames), (4.9 - 169.0 / 60) * mix.rate, mix.rate / 30.0);
}

}  // namespace

namespace {

size_t Mod5Requests(const std::string& accessLog) { return Count(accessLog, "/cdn/Mod5/"); }

// Bubble Choir's asset set is only on the content-delivery server: the first play downloads it
// (from nginx serving the built tree), later plays read the cache, with or without the server.
TEST_F(ScreensRunTest, TheRemoteOnlyModDownloadsOnceAndThenPlaysOffline) {
    // The "Chill" tag, then the play button of its first entry, the featured Bubble Choir; a
    // returning player sits through the interstitial first (16 s headless).
    WriteFile(_dir / "play.txt", "at 2.5 press 583 219\nrelease\nat 3.5 press 455 819\nrelease\nat 30 quit\n");
    auto play = [&] { return Game({"--script", (_dir / "play.txt").string()}); };
    const char* kOnStage = "[ProductAnalytics] enter_ingame";

    ASSERT_EQ(play(), 0) << Output();
    EXPECT_NE(At(Output(), "点击进入load"), std::string::npos) << Output();
    EXPECT_EQ(At(Output(), kOnStage), std::string::npos) << "nothing to load it from\n" << Output();
    EXPECT_NE(At(Output(), "Asset \"Mod5/"), std::string::npos) << Output();

    {
        nginxtest::Nginx nginx(_dir / "nginx", kContent);
        ASSERT_TRUE(nginx.running()) << nginx.errorLog();
        std::string settings = ReadFile(_config);
        const std::string cdn = "http://127.0.0.1:" + std::to_string(_serverPort) + "/cdn";
        settings.replace(settings.find(cdn), cdn.size(), nginx.Url("/cdn"));
        WriteFile(_config, settings);

        ASSERT_EQ(play(), 0) << Output();
        EXPECT_NE(At(Output(), kOnStage), std::string::npos) << Output();
        const size_t downloads = Mod5Requests(nginx.accessLog());
        EXPECT_GE(downloads, 20u) << nginx.accessLog();

        ASSERT_EQ(play(), 0) << Output();
        EXPECT_NE(At(Output(), kOnStage), std::string::npos) << Output();
        EXPECT_EQ(Mod5Requests(nginx.accessLog()), downloads) << "read from the cache";
    }
    ASSERT_EQ(play(), 0) << Output();
    EXPECT_NE(At(Output(), kOnStage), std::string::npos) << "offline, from the cache\n" << Output();
}

}  // namespace
