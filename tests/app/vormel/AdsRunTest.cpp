// Headless runs of the stage with the desktop ad host and scripted input: rewarded unlocks,
// the ad break's interstitial, faults of the host, and what reaches analytics.db.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/Outbox.h"
#include "engine/store/Prefs.h"
#include "tests/app/vormel/GameRun.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nginxtest::Process;
using testsupport::ReadFile;
using testsupport::WriteFile;

using gamerun::kContent;
using gamerun::kSource;

// Runs the game and then judges it by what it leaves behind: its log, analytics.db, prefs.db and
// recordings. The data directory survives from one run to the next within a test, which is how
// restarts are played; a test that wants a new player removes it.
class AdsRunTest : public gamerun::GameRunTest {
protected:
    // Frames per second of the recordings. Positions and shifts below are in frames, and a frame
    // is two neighbouring floats, one per channel.
    static constexpr int64_t kRate = 48000;

    // The first frame at or after from whose first channel is not exactly zero; -1 when there is
    // none.
    static int64_t Onset(const std::vector<float>& s, int64_t from) {
        for (int64_t i = from; i < static_cast<int64_t>(s.size() / 2); ++i)
            if (s[2 * i] != 0) return i;
        return -1;
    }
    // Frames in [from, to) of x that differ from y shifted by `shift` frames.
    static int64_t Differing(const std::vector<float>& x, const std::vector<float>& y, int64_t from, int64_t to,
                             int64_t shift) {
        int64_t n = 0;
        for (int64_t i = from; i < to; ++i) {
            const int64_t j = i + shift;
            // A range that leaves either recording gives -1, not a smaller count, so a recording
            // that is too short fails an expectation of 0. With shift -20, frame 100 of x is held
            // against frame 80 of y.
            if (j < 0 || 2 * j + 1 >= static_cast<int64_t>(y.size()) || 2 * i + 1 >= static_cast<int64_t>(x.size()))
                return -1;
            // A frame counts once even when both channels differ; the tolerance absorbs rounding.
            n += std::fabs(x[2 * i] - y[2 * j]) > 1e-3f || std::fabs(x[2 * i + 1] - y[2 * j + 1]) > 1e-3f;
        }
        return n;
    }
    // The run's settings with lines replaced.
    void Settings(const std::vector<std::pair<std::string, std::string>>& replace) {
        std::string settings = ReadFile(_config);
        for (const auto& [from, to] : replace) {
            const size_t at = settings.find(from);
            // Stops only this helper: the test is marked as failed but its body runs on. Text that
            // is absent must not pass unnoticed, or the run would use the unchanged settings.
            ASSERT_NE(at, std::string::npos) << from;
            settings.replace(at, from.size(), to);
        }
        WriteFile(_config, settings);
    }
    // The stage alone; the logs of every run so far are in _logs.
    int Stage(int mod, const fs::path& script, const std::vector<std::string>& more = {}) {
        std::vector<std::string> args{"--stage-mod", std::to_string(mod), "--script", script.string()};
        args.insert(args.end(), more.begin(), more.end());
        const int code = Game(args);
        // Appended, so Said counts over all runs since the last clear.
        _logs += Output();
        return code;
    }
    fs::path Script(const std::string& name, const std::string& text = "") {
        // Without a text, name is one of the scripts kept with the tests; with one, the script is
        // written to the test's own directory.
        if (text.empty()) return kSource / "tests" / "app" / "vormel" / "scripts" / name;
        WriteFile(_dir / name, text);
        return _dir / name;
    }
    int Said(const std::string& text) const {
        int n = 0;
        for (size_t at = _logs.find(text); at != std::string::npos; at = _logs.find(text, at + 1)) ++n;
        return n;
    }
    // Events in analytics.db by "service/name".
    std::map<std::string, int> Events() const {
        std::map<std::string, int> out;
        auto outbox = eng::Outbox::Open(_dir / "data" / "analytics.db");
        // With no database to open the map is empty, and looking up a name then reads as 0.
        if (!outbox) return out;
        for (const auto& row : outbox->Tail(100000)) ++out[row.service + "/" + row.name];
        return out;
    }
    std::vector<eng::OutboxRow> Rows(const std::string& name) const {
        std::vector<eng::OutboxRow> out;
        auto outbox = eng::Outbox::Open(_dir / "data" / "analytics.db");
        if (!outbox) return out;
        // Matches the name alone, whichever service the event went to.
        for (auto& row : outbox->Tail(100000))
            if (row.name == name) out.push_back(row);
        return out;
    }
    int Pref(const std::string& key) const {
        eng::Prefs::Open(_dir / "data" / "prefs.db");
        const int value = eng::Prefs::GetInt(key, 0);
        // Closed before returning, so this process does not hold the store while the next run of
        // the game uses it. A key never written reads as 0, the same as locked.
        eng::Prefs::Close();
        return value;
    }

    std::string _logs;
};

TEST_F(AdsRunTest, TheDemoUnlocksTheSwitchOnceAndSitsThroughTheAdBreak) {
    // One rewarded video and one interstitial are shown in this run, hence two paid impressions
    // and two pairs of pause and resume lines.
    ASSERT_EQ(Stage(2, kSource / "content" / "demo" / "ads.txt"), 0) << _logs;
    auto events = Events();
    EXPECT_EQ(events["product/ad_reward_shouldshow"], 1) << _logs;
    EXPECT_EQ(events["product/ad_reward_given"], 1);
    EXPECT_EQ(events["product/click_swap"], 1);
    EXPECT_EQ(events["product/ad_inter_shouldshow"], 1);
    EXPECT_EQ(events["product/ad_inter_show_success"], 1);
    EXPECT_EQ(events["app/adi_show_success"], 1);
    EXPECT_EQ(events["product/paid_ad_impression"], 2);
    EXPECT_EQ(events["app/ad_impression_rewardad"], 1);
    EXPECT_EQ(Pref("IsUnlockPlayerItem3"), 1) << "the pair 2/3 is unlocked for good";
    EXPECT_EQ(Said("广告展示设置当前Time0"), 2);
    EXPECT_EQ(Said("广告关闭设置当前Time1"), 2);

    // Same data directory: the unlock is still there and the event counts add up over both runs.
    // Only the interstitial comes again, which takes the impressions from 2 to 3 and the revenue
    // to 3 x 0.0042 = 0.0126 USD.
    ASSERT_EQ(Stage(2, kSource / "content" / "demo" / "ads.txt"), 0) << _logs;
    events = Events();
    EXPECT_EQ(events["product/ad_reward_shouldshow"], 1) << "the second run switches without an ad";
    EXPECT_EQ(events["product/click_swap"], 2);
    // Three impressions of 0.0042 USD on the first day: the first bucket and milestone fire once.
    EXPECT_EQ(events["product/paid_ad_impression"], 3);
    EXPECT_EQ(events["app/Total_Ads_Revenue_001"], 1);
    EXPECT_EQ(events["attribution/d0a001"], 1);
    EXPECT_EQ(events["attribution/d0a002"], 0);
    EXPECT_EQ(events["attribution/admob_sdk"], 3);
}

TEST_F(AdsRunTest, ALockedIconAndALockedSlotStayUnlockedAfterTheirVideo) {
    struct Case {
        int mod;
        const char* script;
        const char* key;
    };
    for (const Case& c :
         {Case{2, "ads-locked-icon.txt", "IsUnlockItem2_8"}, Case{4, "ads-locked-slot.txt", "IsUnlockPlayerItem4_5"}}) {
        ASSERT_EQ(Stage(c.mod, Script(c.script)), 0) << _logs;
        EXPECT_EQ(Pref(c.key), 1) << c.script << "\n" << _logs;
        // The second case starts with the events of the first, so the count is remembered here and
        // compared after the restart instead of being expected to be a fixed number.
        const int asked = Events()["product/ad_reward_shouldshow"];
        EXPECT_GE(asked, 1) << c.script;
        // After a restart the same press needs no video.
        ASSERT_EQ(Stage(c.mod, Script(c.script)), 0) << _logs;
        EXPECT_EQ(Events()["product/ad_reward_shouldshow"], asked) << c.script;
    }
}

TEST_F(AdsRunTest, AVideoClosedWithoutARewardReportEarnsItOnlyAfterTenSeconds) {
    const std::string script = ReadFile(Script("ads-reward-closed.txt"));
    // Two lengths on either side of the ten seconds: closed after 8 s the switch stays locked,
    // after 12 s it is unlocked.
    for (const auto& [seconds, unlocked] : {std::pair{"8", 0}, std::pair{"12", 1}}) {
        // Without this, data from the previous round would be counted again in the close events
        // below.
        fs::remove_all(_dir / "data");
        std::string text = script;
        // 11 is the length of the placeholder CLOSE_AFTER.
        text.replace(text.find("CLOSE_AFTER"), 11, seconds);
        ASSERT_EQ(Stage(2, Script("closed.txt", text)), 0) << _logs;
        EXPECT_EQ(Pref("IsUnlockPlayerItem3"), unlocked) << seconds;
        const auto closes = Rows("ad_reward_close");
        ASSERT_EQ(closes.size(), 1u) << seconds;
        // The close event must tell the same outcome as the stored unlock.
        EXPECT_NE(closes[0].properties->find(unlocked ? "true" : "false"), std::string::npos) << *closes[0].properties;
        EXPECT_EQ(Events()["product/ad_reward_given"], 0) << "no reward report came";
    }
}

TEST_F(AdsRunTest, NoFillLeavesTheSwitchLockedAndReportsTheFailedLoads) {
    // Settings can only replace text, so a new setting is added by replacing a line with itself
    // and one more.
    Settings({{"nativeAd = 0.0", "nativeAd = 0.0\nrewardAd = 0.0"}});
    ASSERT_EQ(Stage(2, Script("ads-no-fill.txt")), 0) << _logs;
    EXPECT_EQ(Events()["product/ad_reward_shouldshow"], 0);
    EXPECT_EQ(Events()["product/click_swap"], 0);
    EXPECT_EQ(Pref("IsUnlockPlayerItem3"), 0);
    EXPECT_GE(Events()["product/ad_reward_request_fail"], 1);
}

TEST_F(AdsRunTest, AHideThatNeverComesIsResolvedByTheWatchdog) {
    // Shortens the wait so the watchdog fires within the run; the number also appears in the log
    // line expected below.
    Settings({{"hide_timeout_s = 120", "hide_timeout_s = 30"}});
    ASSERT_EQ(Stage(2, Script("ads-hide-never.txt")), 0) << _logs;
    EXPECT_EQ(Said("广告展示设置当前Time0"), 1) << _logs;
    EXPECT_EQ(Said("no hide report 30 s after the show; resuming the game"), 1) << _logs;
    EXPECT_EQ(Said("广告关闭设置当前Time1"), 1);
}

TEST_F(AdsRunTest, TheAdPanelTakesEveryPressAndSkipEndsTheVideoWithoutAReward) {
    ASSERT_EQ(Stage(2, Script("ads-panel-presses.txt")), 0) << _logs;
    auto events = Events();
    EXPECT_EQ(events["product/click_home"], 0) << "the game under the ad heard nothing";
    EXPECT_EQ(events["product/ad_reward_click"], 1);
    EXPECT_EQ(Said("open url: https://apps.example/pixel-paws"), 1) << _logs;
    EXPECT_EQ(events["product/ad_reward_given"], 0);
    EXPECT_EQ(events["product/click_swap"], 0);
    const auto closes = Rows("ad_reward_close");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_NE(closes[0].properties->find("false"), std::string::npos) << *closes[0].properties;
    // The game has to resume after a skipped video too, not only after a rewarded one.
    EXPECT_EQ(Said("广告关闭设置当前Time1"), 1);
}

TEST_F(AdsRunTest, FocusBackFromAnotherAppTriesAnOpenAdButNotRightAfterOurOwn) {
    ASSERT_EQ(Stage(2, Script("ads-focus-away.txt")), 0) << _logs;
    // The search is case-sensitive: this line is the attempt, and the next one, with a capital S,
    // is the ad really being shown.
    EXPECT_EQ(Said("[AdManager]showOpen"), 1) << _logs;
    EXPECT_EQ(Said("[AdManager]ShowOpenAd"), 1) << "an open ad was loaded and shown";
    EXPECT_EQ(Said("[AdManager]openAd广告关闭回调"), 1);
    EXPECT_NE(Said("[AdManager] OnApplicationFocus False   & pauseOnOther :False"), 0);
    // Both the log and the data start afresh, or the showOpen line of the first run would break
    // the expectation of 0 at the end.
    _logs.clear();
    fs::remove_all(_dir / "data");
    ASSERT_EQ(Stage(2, Script("ads-focus-own.txt")), 0) << _logs;
    EXPECT_EQ(Said("[AdManager] OnApplicationFocus False   & pauseOnOther :True"), 1) << _logs;
    EXPECT_EQ(Said("[AdManager]rewardAd广告关闭回调"), 1) << _logs;
    EXPECT_EQ(Said("[AdManager]showOpen"), 0) << "the focus came back from our own video";
}

TEST_F(AdsRunTest, AReturningPlayersOpenAdComesThroughTheAdBreakScreen) {
    // Native ads are on here because the open ad is expected in its native form on the ad break
    // screen.
    Settings({{"nativeAd = 0.0", "nativeAd = 1.0"}});
    // An offer for this version holds the boot until it is dismissed, by when the ads have loaded.
    const fs::path src = _dir / "src", tree = _dir / "tree";
    fs::copy(kSource / "content", src, fs::copy_options::recursive);
    fs::copy(kContent, tree, fs::copy_options::recursive);
    // The row goes into a copy of the content sources, leaving the shared ones untouched. The
    // doubled backslash puts a literal backslash and n into the cell; a real line feed would cut
    // the row in two.
    WriteFile(src / "tables" / "xpromotion.txt",
              ReadFile(src / "tables" / "xpromotion.txt") +
                  "2\t1.0.0\tMeet Pixel Paws\tDraw comics.\\nFree!\txpromo_app_icon\txpromo_banner\t"
                  "https://apps.example/pp\n");
    Process build(
        {VORMEL_CONTENT_TOOL, "build", "--src", src.string(), "--out", tree.string(), "--config", _config.string()},
        _dir / "build.log");
    ASSERT_EQ(build.Wait(std::chrono::seconds(60)), 0) << ReadFile(_dir / "build.log");
    const fs::path script =
        Script("later.txt", "at 4 press @Canvas_High/SafeArea/AdLayer/Panel/Later\nrelease\nat 30 quit\n");
    // Starts the game directly so that it reads the rebuilt tree. _logs is replaced, not appended
    // to, so Said sees one run only, and a run that exceeds 120 s gives -1 and fails the caller's
    // check.
    auto game = [&](bool returning) {
        std::vector<std::string> args{VORMEL_GAME, "--headless",     "--data-dir",  (_dir / "data").string(),
                                      "--config",  _config.string(), "--streaming", (tree / "StreamingAssets").string(),
                                      "--script",  script.string()};
        args.push_back("--verbose");
        Process run(args, _dir / "game.log");
        const int code = run.Wait(std::chrono::seconds(120)).value_or(-1);
        _logs = ReadFile(_dir / "game.log");
        EXPECT_EQ(Said("[AdManager]showOpen"), returning ? 1 : 0) << _logs;
        return code;
    };
    // The first run creates the data directory's contents and must not try an open ad; the second
    // finds them and counts as the returning player.
    ASSERT_EQ(game(false), 0) << _logs;
    ASSERT_EQ(game(true), 0) << _logs;
    EXPECT_EQ(Said("[AdManager]ShowOpenNativeAd"), 1) << _logs;
    const auto shown = Rows("ad_native_show_success");
    ASSERT_EQ(shown.size(), 1u) << _logs;
    EXPECT_NE(shown[0].properties->find("openNative"), std::string::npos) << *shown[0].properties;
    EXPECT_EQ(Rows("ad_native_hide").size(), 1u);
    // The break's 3 s come before the native ad.
    EXPECT_LT(_logs.find("[AdManager]ShowOpenNativeAd"), _logs.find("广告展示回调"));
}

TEST_F(AdsRunTest, TheAdBreakPausesTheLoopsAndTheyResumeOnTheirGrid) {
    // The same play twice: with the ad break's interstitial, and with no interstitial to show.
    const fs::path paused = _dir / "paused.wav", straight = _dir / "straight.wav";
    ASSERT_EQ(Stage(2, Script("ads-break-mix.txt"), {"--record", paused.string()}), 0) << _logs;
    ASSERT_EQ(Said("广告展示设置当前Time0"), 1) << _logs;
    // The second recording must start from the same empty state as the first, or the two mixes
    // could not be compared.
    fs::remove_all(_dir / "data");
    Settings({{"nativeAd = 0.0", "nativeAd = 0.0\ninterstitialAd = 0.0"}});
    ASSERT_EQ(Stage(2, Script("ads-break-mix.txt"), {"--record", straight.string()}), 0) << _logs;
    const std::vector<float> a = testsupport::WavFile(paused).Samples(), b = testsupport::WavFile(straight).Samples();
    ASSERT_FALSE(b.empty());

    // The pause is one stretch of silence of the ad's length, in the middle of the song.
    const auto [from, to] = gamerun::LongestSilence(a);
    const double seconds = double(to - from) / kRate;
    EXPECT_NEAR(seconds, 16.0, 0.2) << "silent while the interstitial shows";
    // Rules out the quiet start of the recording: the pause must begin more than 40 s, or
    // 1,920,000 frames, into it.
    ASSERT_GT(from, 40 * kRate);
    // Without the silence, what is heard is the straight mix: the loops went on where they
    // stopped, on the same grid. The two runs open the stage a few frames apart, and the fade
    // edges of the pause round to silence too, so each side is aligned by its first sound.
    const int64_t fade = kRate / 100;
    // If a first sounds at frame 1000 and b at 1300, the shift is 300: frame i of a belongs to
    // frame i + 300 of b.
    const int64_t startShift = Onset(b, 0) - Onset(a, 0);
    EXPECT_EQ(Differing(a, b, Onset(a, 0), from - fade, startShift), 0) << "before the pause";
    std::optional<int64_t> resumeShift;
    // After the pause a lags b by the length of the silence, so that is taken off the shift. With
    // 768,000 silent frames and a shift of 300, frame 2,768,000 of a is compared with frame
    // 2,000,300 of b. Each candidate is tried on a tenth of a second, and the first exact fit is
    // kept.
    for (int64_t shift = startShift - fade; shift <= startShift + fade && !resumeShift; ++shift)
        if (Differing(a, b, to + fade, to + fade + kRate / 10, shift - (to - from)) == 0) resumeShift = shift;
    ASSERT_TRUE(resumeShift) << "after the pause the song is not where it stopped";
    EXPECT_LE(std::abs(*resumeShift - startShift), 4) << "samples lost or gained across the pause";
    // The fit found on the short window must hold for the rest of the song, all but the last
    // second of a.
    EXPECT_EQ(Differing(a, b, to + fade, static_cast<int64_t>(a.size() / 2) - kRate, *resumeShift - (to - from)), 0);
}

}  // namespace
