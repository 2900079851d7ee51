// The desktop ad host as the game meets it: through the host bridge, its notifications
// delivered as JSON to the object named "SdkCallback".
#include "engine/adhost/DesktopAdHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/JavaBridge.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiLayout.h"
#include "tests/support/TempDir.h"

namespace {

using eng::DesktopAdHost;
using eng::JavaBridge;

// Settings, bridge and host are process-wide, so the fixture sets them up for each test and takes
// them down after it. Notifications become short strings in `heard`, which lets a test compare
// whole sequences and not just single events. Delays pass by ticking the engine, so twenty seconds
// of an ad cost no real waiting.
class DesktopAdHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests' timings rest on these values: a load takes 1 s, Close appears after 5 s, the
        // reward is due after 15 s, and a headless show ends by itself at 20 s.
        eng::Settings::LoadFromString(R"(
[ads]
load_delay_s = 1.0
retry_delay_s = 5.0
fill_rate = 1.0
close_after_s = 5.0
video_s = 15.0
headless_close_s = 20.0
revenue = 0.0042
revenue_micros = 4200
network = "house"
offer_url = "https://apps.example/offer"
[ads.units]
rewardAd = "r-1"
)");
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        JavaBridge::ResetForTests();
        eng::DesktopHost::Install();
        DesktopAdHost::Install();
        JavaBridge::Attach(engine);
        receiver = eng::GameObject::Create("SdkCallback");
        // The lambda writes into this fixture, so TearDown must reset the bridge before the
        // fixture goes.
        JavaBridge::AddReceiver(receiver, "OnMsgCallback", [this](const std::string& text) {
            // With exceptions switched off, bad JSON comes back as a discarded value; it is noted
            // as "malformed" and leaves `last` as it was.
            const auto m = nlohmann::json::parse(text, nullptr, false);
            if (m.is_discarded()) {
                heard.push_back("malformed");
                return;
            }
            // A message without an adType gives an empty second half, which is why the init report
            // reads "0:".
            heard.push_back(std::to_string(m.value("type", -1)) + ":" + m.value("adType", std::string()));
            last = m;
        });
    }
    void TearDown() override {
        DesktopAdHost::ResetForTests();
        JavaBridge::ResetForTests();
        eng::Settings::Clear();
    }
    // Rounds to whole frames of 1/60 s: Run(1.1) is 66 ticks, and Run(0.01) is still one tick,
    // since 0.6 + 0.5 truncates to 1.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) engine.Tick(1.0f / 60);
    }
    // Fetches the instance through the bridge on each call, as Call does, so no handle outlives a
    // host reset.
    bool Query(const char* method) {
        return JavaBridge::CallStatic<eng::JavaObject>(DesktopAdHost::kAdmobClass, "Inst").Call<bool>(method);
    }
    void Call(const char* method) {
        JavaBridge::CallStatic<eng::JavaObject>(DesktopAdHost::kAdmobClass, "Inst").Call(method);
    }
    // Runs just past the 1 s load delay, so that each kind is ready to show, then drops the init
    // and load messages; a test that follows sees only what it causes itself.
    void Init() {
        JavaBridge::CurrentActivity().Call("InitAdmob", std::string("A"));
        Run(1.1);
        heard.clear();
    }
    // Empties the list as it reads it, so each expectation covers only the messages since the
    // previous call.
    std::vector<std::string> Heard() {
        auto out = heard;
        heard.clear();
        return out;
    }

    testsupport::TempDir dir;
    eng::Engine engine;
    eng::GameObject* receiver = nullptr;
    // The numbers the tests rely on: 0 initialised, 1 load started, 3 load failed, 5 shown, 6
    // hidden, 7 clicked, 8 reward earned, 10 revenue.
    std::vector<std::string> heard;
    // The last well-formed message in full, for fields such as the revenue that `heard` leaves
    // out.
    nlohmann::json last;
};

TEST_F(DesktopAdHostTest, InitReportsThenLoadsEachKindAfterTheDelay) {
    EXPECT_FALSE(Query("isAvailableReward"));
    JavaBridge::CurrentActivity().Call("InitAdmob", std::string("B"));
    Run(0.5);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"0:", "1:nativeAd", "1:interstitialAd", "1:rewardAd", "1:openAd",
                                                 "1:bannerAd"}));
    EXPECT_FALSE(Query("isAvailableReward"));
    // Now 1.1 s after InitAdmob, past the load delay: one result for each of the five kinds.
    Run(0.6);
    EXPECT_EQ(Heard().size(), 5u);
    EXPECT_TRUE(Query("isAvailableReward"));
    EXPECT_TRUE(Query("isAvailableNative"));
}

TEST_F(DesktopAdHostTest, ARewardedVideoWatchedToTheEndReportsInTheSdkOrderAndReloads) {
    Init();
    Call("showRewardAd");
    Run(0.1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"5:rewardAd", "10:rewardAd"}));
    // The revenue report came last, so `last` still holds it here.
    EXPECT_EQ(last.value("revenueMicros", 0), 4200);
    EXPECT_EQ(last.value("adUnitId", std::string()), "r-1");
    EXPECT_FALSE(Query("isAvailableReward"));
    ASSERT_NE(engine.scene().Find("AdPanel"), nullptr);
    EXPECT_FALSE(engine.scene().Find("AdPanel/Close")->activeSelf()) << "Close waits its 5 s";
    engine.scene().Find("AdPanel/Click")->GetComponent<eng::Button>()->onClick.Invoke();
    Run(0.1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"7:rewardAd"}));
    EXPECT_EQ(eng::Device::lastOpenedURL(), "https://apps.example/offer");
    // Brings the show to 15.2 s, beyond the video's 15 s; closing any earlier would leave out the
    // reward expected below.
    Run(15);
    EXPECT_TRUE(engine.scene().Find("AdPanel/Close")->activeSelf());
    engine.scene().Find("AdPanel/Close")->GetComponent<eng::Button>()->onClick.Invoke();
    Run(0.1);
    // The reward comes before the hide, and the next load starts straight after the close; its 1 s
    // delay is over only after the further Run(1) below.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"8:rewardAd", "6:rewardAd", "1:rewardAd"}));
    EXPECT_EQ(engine.scene().Find("AdPanel"), nullptr);
    Run(1);
    EXPECT_TRUE(Query("isAvailableReward"));
}

TEST_F(DesktopAdHostTest, ScriptedFaultsPlayWhatSdksGetWrong) {
    struct Case {
        const char* line;
        const char* kind;
        std::vector<std::string> afterShow;  // from the show report to the end of a full watch
    };
    // Each fault is used up by one show: the case after "hide-twice" hides once again. Whatever
    // goes wrong, the list ends with a new load, so a lost hide or reward must not leave the kind
    // without an ad.
    const std::vector<Case> cases{
        {"next hide-never", "showRewardAd", {"5:rewardAd", "10:rewardAd", "8:rewardAd", "1:rewardAd"}},
        {"next hide-twice",
         "showInterAd",
         {"5:interstitialAd", "10:interstitialAd", "6:interstitialAd", "6:interstitialAd", "1:interstitialAd"}},
        {"next reward-missing", "showRewardAd", {"5:rewardAd", "10:rewardAd", "6:rewardAd", "1:rewardAd"}},
        {"next reward-after-hide",
         "showRewardAd",
         {"5:rewardAd", "10:rewardAd", "6:rewardAd", "8:rewardAd", "1:rewardAd"}},
        {"next malformed", "showInterAd", {"5:interstitialAd", "malformed", "6:interstitialAd", "1:interstitialAd"}},
    };
    Init();
    for (const Case& c : cases) {
        std::string error;
        ASSERT_TRUE(DesktopAdHost::Command(c.line, &error)) << error;
        Call(c.kind);
        // Longer than the 15 s video, so that a reward is due and its absence can only be the
        // fault's doing.
        Run(16);
        DesktopAdHost::Command("close", nullptr);
        // Also needed by the next case, which can show its ad only once this load is done.
        Run(1.1);  // the reload
        auto heardNow = Heard();
        heardNow.pop_back();  // the reload's success
        EXPECT_EQ(heardNow, c.afterShow) << c.line;
    }
    std::string error;
    EXPECT_FALSE(DesktopAdHost::Command("next sunshine", &error));
    EXPECT_NE(error.find("sunshine"), std::string::npos);
    EXPECT_FALSE(DesktopAdHost::Command("dance", &error));
}

TEST_F(DesktopAdHostTest, NoFillFailsTheNextLoadWithAnErrorAndRetries) {
    // Given before InitAdmob, the fault meets the first load to start, the native one; the other
    // kinds fill as usual.
    DesktopAdHost::Command("next no-fill", nullptr);
    JavaBridge::CurrentActivity().Call("InitAdmob", std::string("A"));
    Run(1.1);
    const auto all = Heard();
    EXPECT_NE(std::find(all.begin(), all.end(), "3:nativeAd"), all.end());
    EXPECT_FALSE(Query("isAvailableNative"));
    EXPECT_TRUE(Query("isAvailableInter"));
    // In all 6.1 s since InitAdmob, enough for the 5 s retry delay and a 1 s load.
    Run(5);
    EXPECT_TRUE(Query("isAvailableNative"));
}

// Without fill, a failed load tries again after the retry delay, and never sooner than a second.
TEST_F(DesktopAdHostTest, RetriesOfALoadWithoutFillComeAtMostOnceASecond) {
    struct Case {
        double delay;
        size_t failures;  // in 10 s
    };
    // Delays of 0, -5 and 0.2 are raised to 1 s, giving 10 failures in 10 s, while 2.5 s stands
    // and gives 4, at 2.5, 5, 7.5 and 10 s. NaN compares false with everything, so a carelessly
    // ordered minimum would let it through.
    for (const Case c : {Case{0, 10}, Case{-5, 10}, Case{std::nan(""), 10}, Case{0.2, 10}, Case{2.5, 4}}) {
        SCOPED_TRACE(c.delay);
        DesktopAdHost::ResetForTests();
        eng::Settings::Set("ads.fill_rate", 0.0);
        // With no load time, the gap between two failures is the retry delay alone.
        eng::Settings::Set("ads.load_delay_s", 0.0);
        eng::Settings::Set("ads.retry_delay_s", c.delay);
        JavaBridge::CurrentActivity().Call("InitAdmob", std::string("A"));
        // One tick lets the first load fail; the Heard() after it throws that failure away, so
        // that only retries are counted.
        Run(0.01);
        Heard();
        Run(10);
        const auto all = Heard();
        EXPECT_EQ(static_cast<size_t>(std::count(all.begin(), all.end(), "3:rewardAd")), c.failures);
    }
}

TEST_F(DesktopAdHostTest, HeadlessAShowClosesItselfAndSkipEndsItEarlyWithoutAReward) {
    // Without rendering nobody can press Close, so the show ends at headless_close_s: still up at
    // 19.9 s, gone at 20.1 s. That is past the 15 s video, hence the reward.
    engine.SetRenderEnabled(false);
    Init();
    Call("showRewardAd");
    Run(19.9);
    EXPECT_EQ(DesktopAdHost::Admob().showing(), "rewardAd");
    Run(0.2);
    EXPECT_EQ(DesktopAdHost::Admob().showing(), "");
    EXPECT_EQ(Heard(),
              (std::vector<std::string>{"5:rewardAd", "10:rewardAd", "8:rewardAd", "6:rewardAd", "1:rewardAd"}));
    Run(1.1);
    Heard();
    Call("showRewardAd");
    Run(2);
    // Only 2 s into the video, so the hide comes without a reward.
    DesktopAdHost::Command("skip", nullptr);
    Run(0.1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"5:rewardAd", "10:rewardAd", "6:rewardAd", "1:rewardAd"}));
}

TEST_F(DesktopAdHostTest, TheBannerIsAStripAtTheBottomWhileShown) {
    JavaBridge::CurrentActivity().Call("InitAdmob", std::string("A"));
    // Asked for before the load is done: the host remembers the wish and puts the banner up when
    // the load completes.
    Call("showBannerAd");
    Run(0.5);
    EXPECT_EQ(engine.scene().Find("AdBanner"), nullptr) << "not loaded yet";
    Run(0.6);
    EXPECT_NE(engine.scene().Find("AdBanner"), nullptr) << "shown once loaded";
    Call("hideBannerAd");
    Run(0.1);
    heard.clear();
    Call("showBannerAd");
    Run(0.1);
    ASSERT_NE(engine.scene().Find("AdBanner/Strip"), nullptr);
    const auto& rt = engine.scene().Find("AdBanner/Strip")->rectTransform();
    EXPECT_EQ(rt.anchorMin.y, 0);
    EXPECT_EQ(rt.anchorMax.y, 0);
    // Unlike a full-screen ad, the banner reports its revenue with no shown message (5) before it.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"10:bannerAd"}));
    Call("hideBannerAd");
    Run(0.1);
    EXPECT_EQ(engine.scene().Find("AdBanner"), nullptr);
}

// A screen laid out in its safe area keeps clear of the strip while it shows, at any screen size.
TEST_F(DesktopAdHostTest, WhileTheBannerShowsTheSafeAreasLeaveItsStripFree) {
    // Half the reference resolution in both directions, so one canvas unit is half a pixel and a
    // mix-up of units and pixels shows in the numbers below.
    eng::Device::SetScreenSize(540, 960);
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::CanvasScaler>()->referenceResolution = {1080, 1920};
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* safe = eng::GameObject::Create("SafeArea", canvas);
    safe->AddComponent<eng::SafeArea>();
    eng::GameObject* palette = eng::GameObject::Create("Palette", safe);
    auto& rt = palette->rectTransform();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 0};
    rt.anchoredPosition = {0, 40};
    rt.sizeDelta = {0, 250};
    JavaBridge::CurrentActivity().Call("InitAdmob", std::string("A"));
    Call("showBannerAd");
    Run(1.2);
    const eng::GameObject* strip = engine.scene().Find("AdBanner/Strip");
    ASSERT_NE(strip, nullptr);
    const eng::Rect banner = eng::UiLayout::ScreenRect(strip);
    EXPECT_FLOAT_EQ(banner.height, 60) << "120 units of a canvas scaled by one half";
    EXPECT_FLOAT_EQ(eng::UiLayout::ScreenRect(safe).y, banner.y + banner.height);
    EXPECT_FLOAT_EQ(eng::UiLayout::ScreenRect(safe).height, 900);
    // Screen y counts up from the bottom: the 60 pixel banner plus 40 units at one half make 80.
    // Without the banner only the 20 remain.
    EXPECT_FLOAT_EQ(eng::UiLayout::ScreenRect(palette).y, 80) << "40 units above the banner";
    Call("hideBannerAd");
    Run(0.1);
    EXPECT_EQ(eng::UiLayout::ScreenRect(safe), (eng::Rect{0, 0, 540, 960})) << "grown back";
    EXPECT_FLOAT_EQ(eng::UiLayout::ScreenRect(palette).y, 20);
    Call("showBannerAd");
    Run(0.1);
    EXPECT_FLOAT_EQ(eng::UiLayout::ScreenRect(safe).y, 60) << "a loaded banner shows at once";
    DesktopAdHost::ResetForTests();
    Run(0.1);
    EXPECT_FLOAT_EQ(eng::UiLayout::ScreenRect(safe).y, 0) << "a host that goes takes its cover along";
    // The screen size is shared by the whole process, so later tests need the usual one back.
    eng::Device::SetScreenSize(1080, 1920);
}

}  // namespace
