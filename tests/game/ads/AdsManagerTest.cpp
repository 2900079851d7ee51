// The ads manager's pacing and rewarded rules, on game time and a hand-driven wall clock.
#include "tests/game/ads/AdsFixture.h"

namespace {

using adstest::AdsFixture;
using adstest::Receiver;

class AdsManagerTest : public AdsFixture {
protected:
    // One interstitial request: whether its callback ran at once, and what the host shows.
    struct Outcome {
        bool callbackAtOnce = false;
        std::string shown;
    };
    // Makes one request and, if an ad appears, ends it, so the next request finds the screen free.
    // The outcome is copied before the ad is ended: callbackAtOnce stays false for a shown ad even
    // though its callback has run by the return. That callback refers to a local, so it has to run
    // before this method returns.
    Outcome Interstitial(const std::string& placement, float time) {
        bool called = false;
        ads->ShowInterstitialVideo(AdType::ShowInts, placement, time, [&called] { called = true; });
        Outcome outcome{called, host().showing()};
        if (!called && !outcome.shown.empty()) {
            EndShownAd();
            EXPECT_TRUE(called) << "the callback runs at the hide";
        }
        return outcome;
    }
};

TEST_F(AdsManagerTest, InterstitialPacingFollowsTheIntervalOnGameTimeAndTheGateOnTheWallClock) {
    struct Step {
        const char* what;
        double gameGap;  // game seconds before the request (the wall clock moves with it)
        double wallGap;  // extra wall seconds, game time standing still
        const char* placement;
        float time;
        bool shown;
        bool shouldShowTracked;
    };
    // Each step builds on the ones before, so their order and gaps belong together. The second
    // finds the clock at 10 s, below 20, and is held; 10.5 s later it is past 20, so the third
    // shows and restarts it. The fourth comes 2 s of wall time after that and meets the
    // three-second gate; 1.5 s more makes 3.5 s, and the fifth shows. The last finds about 5 s on
    // the interval clock and is held again.
    const std::vector<Step> steps{
        {"first request is never held by the interval", 0, 0, "startPlay", 30, true, true},
        {"within 20 s of game time: callback only, no restart", 10, 0, "backhome", 20, false, false},
        {"the clock kept running from the first request", 10.5, 0, "backhome", 20, true, true},
        {"time 0 skips the interval; 2 s of wall clock hit the gate", 0, 2, "time", 0, false, false},
        {"past the gate", 0, 1.5, "time", 0, true, true},
        {"interval restarted by the last counted request, not by time 0", 5, 0, "backhome", 20, false, false},
    };
    for (const Step& step : steps) {
        RunSeconds(step.gameGap);
        // Moves only the wall clock, so the gate can open without bringing the interval any
        // nearer.
        wall->AdvanceSeconds(step.wallGap);
        // The count is taken before each request because events add up over the steps.
        const int before = Count("ad_inter_shouldshow");
        const Outcome outcome = Interstitial(step.placement, step.time);
        EXPECT_EQ(!outcome.shown.empty(), step.shown) << step.what;
        // A request either shows an ad or runs its callback at once, so the two results must be
        // opposites.
        EXPECT_EQ(outcome.callbackAtOnce, !step.shown) << step.what;
        EXPECT_EQ(Count("ad_inter_shouldshow") - before, step.shouldShowTracked ? 1 : 0) << step.what;
    }
}

TEST_F(AdsManagerTest, ATimeZeroFirstRequestStartsTheClockButNeverChecksOrRestartsIt) {
    ASSERT_TRUE(ads->firstOpenInt());
    RunSeconds(5);
    // Five seconds of frames have passed, yet the value is still 0: it counts only from the first
    // request on.
    EXPECT_EQ(ads->lastShowInterstitialTime(), 0) << "no clock before the first request";
    Interstitial("time", 0);
    EXPECT_FALSE(ads->firstOpenInt());
    RunSeconds(5);
    const float running = ads->lastShowInterstitialTime();
    // The tolerance covers the two frames run while the first ad was being closed.
    EXPECT_NEAR(running, 5, 0.1);
    // Five seconds have passed on the wall clock too, so the gate does not hold this request.
    Interstitial("time", 0);
    EXPECT_GE(ads->lastShowInterstitialTime(), running) << "time 0 does not restart it";
}

TEST_F(AdsManagerTest, TheIntervalClockStandsStillWhileAnAdPausesTheGame) {
    Interstitial("time", 0);  // starts the clock
    RunSeconds(4);
    // Takes the wall clock well past the gate without adding to the interval clock, which must
    // still read about 4 s below.
    wall->AdvanceSeconds(10);
    ads->ShowInterstitialVideo(AdType::ShowInts, "time", 0, nullptr);
    RunFrames(2);
    ASSERT_EQ(host().showing(), "interstitialAd");
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(eng::AudioListener::pause());
    const float paused = ads->lastShowInterstitialTime();
    EXPECT_NEAR(paused, 4, 0.05);
    // Frames go on, but the time scale is 0, so the value must be exactly the same after six
    // seconds.
    RunSeconds(6);
    EXPECT_EQ(ads->lastShowInterstitialTime(), paused);
    EndShownAd();
    RunSeconds(1);
    // The two frames run by EndShownAd add at most 0.034 s, which the tolerance of 0.05 allows.
    EXPECT_NEAR(ads->lastShowInterstitialTime(), paused + 1, 0.05) << "and runs on after the hide";
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(eng::AudioListener::pause());
}

TEST_F(AdsManagerTest, TheNativePathComesBeforeTheGate) {
    // A host whose first native load fails and succeeds on its retry 3 s later.
    eng::Settings::Set("ads.fill.nativeAd", 1.0);
    // Both settings and the fault must be in place before Init, since the first loads follow from
    // it.
    eng::Settings::Set("ads.retry_delay_s", 3.0);
    eng::DesktopAdHost::ResetForTests();
    host().QueueFault(eng::AdFault::NoFill);
    host().Init();
    // Long enough for the host to start and its first load to fail, too short for the retry.
    RunSeconds(1.5);
    ASSERT_FALSE(host().loaded("nativeAd"));
    EXPECT_EQ(Interstitial("time", 0).shown, "interstitialAd");
    // Brings the total to about 3.5 s, past the retry, while only about 2 s have gone by since the
    // interstitial, so the three-second gate would still be closed.
    RunSeconds(2);
    ASSERT_TRUE(host().loaded("nativeAd"));
    const int shouldShow = Count("ad_inter_shouldshow");
    const Outcome second = Interstitial("time", 0);
    EXPECT_EQ(second.shown, "nativeAd") << "2 s after a counted request, the native still shows";
    EXPECT_FALSE(second.callbackAtOnce);
    // A native shown in place of an interstitial is tracked under its own event, so this count
    // stands still.
    EXPECT_EQ(Count("ad_inter_shouldshow"), shouldShow);
    EXPECT_EQ(Property(Last("ad_native_shouldshow"), "type"), "time");
}

TEST_F(AdsManagerTest, ARewardedRequestWithinTheGateOfAnInterstitialHasNoOutcome) {
    Interstitial("time", 0);
    // Two seconds are inside the three-second gate, which interstitial and rewarded requests
    // share.
    wall->AdvanceSeconds(2);
    Receiver receiver;
    VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, &receiver);
    // Longer than the three seconds a request waits for a video, so a late failure would be seen
    // as well. The receiver hears nothing, not even a refusal.
    RunSeconds(4);
    EXPECT_TRUE(receiver.outcomes.empty());
    EXPECT_EQ(host().showing(), "");
    EXPECT_EQ(Count("ad_reward_shouldshow"), 0);
}

TEST_F(AdsManagerTest, ARewardedVideoClosedWithoutAReportEarnsItAfterTenSeconds) {
    struct Case {
        double openSeconds;
        bool rewarded;
    };
    // The two times lie on either side of the ten-second limit. Neither video is watched to its
    // full 15 s, so the host itself reports no reward.
    for (const Case c : {Case{8, false}, Case{12, true}}) {
        wall->AdvanceSeconds(60);  // past every gate
        Receiver receiver;
        VormelGlobalFunc::ShowRewardAd(AdType::unlockrole, &receiver);
        RunFrames(2);
        ASSERT_EQ(host().showing(), "rewardAd");
        // The two frames above already count as open time and are taken off: for 12 s, 2 and 718
        // frames make 720.
        RunSeconds(c.openSeconds - 2.0 / 60);
        EndShownAd();  // skipped: the host sends no reward report
        ASSERT_EQ(receiver.outcomes.size(), 1u) << c.openSeconds;
        // The close must hand back the type of the request together with the result.
        EXPECT_EQ(receiver.outcomes[0], std::make_pair(c.rewarded, AdType::unlockrole)) << c.openSeconds;
        EXPECT_EQ(Property(Last("ad_reward_close"), "isFinish"), c.rewarded ? "True" : "False");
        RunSeconds(0.1);  // the reload
    }
}

TEST_F(AdsManagerTest, AReportedRewardTellsTheReceiverOnceBeforeTheClose) {
    Receiver receiver;
    VormelGlobalFunc::ShowRewardAd(AdType::swapmod, &receiver);
    RunFrames(2);
    // The settings give a video 15 s; together with the two frames above this passes its end, so
    // Close counts as watched.
    RunSeconds(15);
    host().Close();  // watched to the end: reward, then hide
    RunFrames(2);
    // Report and close both reach the manager, but only the first may tell the receiver.
    ASSERT_EQ(receiver.outcomes.size(), 1u);
    EXPECT_EQ(receiver.outcomes[0], std::make_pair(true, AdType::swapmod));
    EXPECT_EQ(Count("ad_reward_given"), 1);
    EXPECT_EQ(Property(Last("ad_reward_close"), "isFinish"), "True");
    EXPECT_EQ(Property(Last("ad_reward_show_success"), "type"), "swapmod");
}

TEST_F(AdsManagerTest, NoVideoWithinThreeSecondsGivesOneFailureAndOneToast) {
    // With no fill for rewarded videos the request has to wait and then give up. The host is
    // restarted so that a video loaded in SetUp is gone.
    eng::Settings::Set("ads.fill.rewardAd", 0.0);
    eng::DesktopAdHost::ResetForTests();
    eng::DesktopAdHost::Admob().Init();  // a host with nothing to show
    RunFrames(2);
    Receiver receiver;
    VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, &receiver);
    RunSeconds(2.9);
    EXPECT_TRUE(receiver.outcomes.empty()) << "still waiting";
    // Goes from 2.9 s to 3.9 s, across the three-second limit.
    RunSeconds(1);
    ASSERT_EQ(receiver.outcomes.size(), 1u);
    EXPECT_EQ(receiver.outcomes[0], std::make_pair(false, AdType::unlockicon));
    RunFrames(3);
    ASSERT_NE(high->Find("TipWindow"), nullptr);
    // Nothing else lives under this canvas here, so one child means one toast.
    EXPECT_EQ(high->childCount(), 1);
    // Checks that the wait does not end a second time.
    RunSeconds(5);
    EXPECT_EQ(receiver.outcomes.size(), 1u);
}

TEST_F(AdsManagerTest, AReceiverDestroyedWhileItsVideoPlaysIsNotTold) {
    // Both a component and a receiver, as a screen in the game would be. The counter lives in the
    // test, so it can still be read after the component is gone.
    struct ScreenReceiver : eng::Component, IAdRewarded {
        int* told = nullptr;
        void OnAdRewarded(bool, AdType) override { ++*told; }
    };
    int told = 0;
    eng::GameObject* screen = eng::GameObject::Create("Screen");
    screen->AddComponent<ScreenReceiver>()->told = &told;
    VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, screen->GetComponent<ScreenReceiver>());
    RunFrames(2);
    // Destroys the receiver between the request and the reward. The manager still holds the
    // request at this point and must not call into the dead component.
    eng::DestroyImmediate(screen);
    RunSeconds(15);
    host().Close();
    RunFrames(2);
    EXPECT_EQ(told, 0);
    // The reward is tracked even though nobody is left to be told.
    EXPECT_EQ(Count("ad_reward_given"), 1);
}

TEST_F(AdsManagerTest, FocusComesBackFromOurOwnAdOrFromAnotherApp) {
    ads->ShowBanner();
    RunFrames(2);
    // The banner must be up first, since each case below takes it down and expects it back.
    ASSERT_TRUE(host().bannerShown());
    struct Case {
        const char* what;
        bool ownAd;
        double afterHide;  // wall seconds from the hide report to the focus gain
        bool openAttempt;
    };
    for (const Case c :
         {Case{"focus back while our interstitial shows", true, -1, false},
          Case{"hide reported just before focus comes back", true, 0.5, false},
          Case{"back from another app", false, 0, true}, Case{"back long after our ad", true, 30, true}}) {
        // Opens the gates and puts the ad of the previous case far in the past.
        wall->AdvanceSeconds(60);
        if (c.ownAd) {
            ads->ShowInterstitialVideo(AdType::ShowInts, "time", 0, nullptr);
            RunFrames(2);
        }
        engine.SendApplicationFocus(false);
        host().HideBanner();  // the system took the banner down with the app
        if (c.ownAd && c.afterHide >= 0) {
            EndShownAd();
            wall->AdvanceSeconds(c.afterHide);
        }
        // Drops what the request and the hide tracked, so the search below sees only what the
        // focus gain caused.
        events().clear();
        engine.SendApplicationFocus(true);
        // ShowOpenAd asks the host whether an open ad is ready, which tracks "ad_isReady".
        bool asked = false;
        // The same event is tracked for other kinds of ad, so the kind is compared as well.
        for (const auto& e : events()) asked |= e.eventName == "ad_isReady" && Property(&e, "adtype") == "open";
        EXPECT_EQ(asked, c.openAttempt) << c.what;
        EXPECT_TRUE(host().bannerShown()) << c.what << ": the banner is shown again";
        // Either the interstitial of the first case or an open ad may still be up; it would get in
        // the way of the next case.
        if (!host().showing().empty()) EndShownAd();
        ASSERT_TRUE(GameData::ForcusTime.has_value());
    }
}

TEST_F(AdsManagerTest, HideNeverIsResolvedByTheWatchdog) {
    host().QueueFault(eng::AdFault::HideNever);
    int continued = 0;
    ads->ShowInterstitialVideo(AdType::ShowInts, "time", 0, [&continued] { ++continued; });
    RunFrames(2);
    // The host closes its ad but, because of the fault, sends no hide report, so the manager still
    // takes it as showing.
    host().Skip();
    RunFrames(2);
    EXPECT_EQ(eng::Time::timeScale(), 0) << "no hide report: still paused";
    EXPECT_TRUE(AdsManager::pauseOnOther);
    // The wall clock stands still and the time scale is 0, so the watchdog has to measure neither
    // of them but the real length of the frames.
    RunSeconds(AdHideWatchdog::kDefaultTimeoutSeconds - 1, false);
    EXPECT_EQ(continued, 0);
    // The last second before the limit plus a small margin: the watchdog must now do all that a
    // hide would, running the continuation and giving back time, sound and pauseOnOther.
    RunSeconds(1.1, false);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(eng::AudioListener::pause());
    EXPECT_FALSE(AdsManager::pauseOnOther);
    // A long further wait shows that the watchdog does not fire again for the same ad.
    RunSeconds(200, false);
    EXPECT_EQ(continued, 1);
}

TEST_F(AdsManagerTest, TheContinuationRunsOnceAtTheFirstHideEvenWhenTheHostReportsTwo) {
    host().QueueFault(eng::AdFault::HideTwice);
    // A counter and not a flag, because a second call would leave a flag unchanged.
    int continued = 0;
    ads->ShowInterstitialVideo(AdType::ShowInts, "time", 0, [&continued] { ++continued; });
    RunFrames(2);
    EndShownAd();
    // Extra frames give the second hide report time to arrive before the count is checked.
    RunFrames(3);
    EXPECT_EQ(continued, 1);
}

}  // namespace
