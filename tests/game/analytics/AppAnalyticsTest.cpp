/*
 * Follows the app-analytics suite from INIT to READY or FAILED and checks which events get through
 * in each state. Dependency answers arrive on another thread, so tests wait for that thread to be
 * idle before reading the status. One group of tests uses a held suite that answers a check when
 * told to, which makes the time in INIT observable; the other uses the desktop services, where a
 * setting decides the answer. Events that pass are read back as "app" rows of the outbox.
 */
#include <deque>
#include <mutex>
#include <stdexcept>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/analytics/TaskThread.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/AppAnalyticsSdk.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

using AppAnalyticsTest = AnalyticsFixture;

// App analytics whose dependency checks wait until the test answers them; answers, like the
// suite's, arrive on a thread of its own. Events go to the desktop stand-in.
class HeldSuite : public eng::IAppAnalytics {
public:
    explicit HeldSuite(eng::IAppAnalytics& events) : _events(events) {}
    // Keeps the callback and returns; nothing goes on until Answer runs it. The lock is needed
    // because a repeated check can come from the suite's thread while the test thread is in
    // Answer.
    void CheckDependencies(std::function<void(eng::DependencyStatus)> done) override {
        std::lock_guard lock(_mutex);
        _held.push_back(std::move(done));
        ++checks;
    }
    void FixDependencies(std::function<void()> done) override {
        ++fixes;
        // A fix needs no answer from the test: it completes by itself on the suite's thread.
        _thread.Post(std::move(done));
    }
    void LogEvent(const std::string& name, std::vector<eng::AppEventParameter> parameters) override {
        _events.LogEvent(name, std::move(parameters));
    }
    void LogEvent(const std::string& name) override { _events.LogEvent(name); }

    // Answers the oldest held check and waits until its continuations have run.
    void Answer(eng::DependencyStatus status) {
        // Work posted earlier may be what queues the next check, so it has to finish before the
        // queue is looked at.
        _thread.WaitIdle();
        std::function<void(eng::DependencyStatus)> done;
        {
            // The lock covers just the removal. The callback may ask for another check, which
            // takes the same mutex, so holding it while waiting below would block both threads for
            // good.
            std::lock_guard lock(_mutex);
            ASSERT_FALSE(_held.empty());
            done = std::move(_held.front());
            _held.pop_front();
        }
        _thread.Post([done, status] { done(status); });
        _thread.WaitIdle();
    }

    // Atomic because the suite's thread can raise the counts while the test thread reads them.
    std::atomic<int> checks = 0;
    std::atomic<int> fixes = 0;

private:
    eng::IAppAnalytics& _events;
    std::mutex _mutex;
    std::deque<std::function<void(eng::DependencyStatus)>> _held;
    // Declared last and so destroyed first, while the mutex and the queue that its tasks use still
    // exist.
    eng::TaskThread _thread;
};

class HeldBackend : public eng::IAnalyticsBackend {
public:
    explicit HeldBackend(const std::filesystem::path& dataDir) : desktop(dataDir), suite(desktop.app()) {}
    eng::IProductAnalytics& product() override { return desktop.product(); }
    eng::IAppAnalytics& app() override { return suite; }
    eng::IAttribution& attribution() override { return desktop.attribution(); }
    eng::ISocialSdk& social() override { return desktop.social(); }
    void Flush() override { desktop.Flush(); }

    // Must stay ahead of suite, which keeps a reference to this object's app service: members are
    // built in this order and destroyed in reverse.
    eng::DesktopAnalytics desktop;
    HeldSuite suite;
};

class AppAnalyticsHeldTest : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // A folder of its own keeps this outbox apart from the one of the services the base SetUp
        // installed.
        auto owned = std::make_unique<HeldBackend>(dir.path() / "held");
        backend = owned.get();
        // Installing the new backend replaces the services desktop pointed to; redirected, it
        // makes Rows and Names read the held backend's outbox.
        desktop = &backend->desktop;
        eng::AnalyticsServices::Install(std::move(owned));
        sdk = eng::GameObject::Create("AppAnalytics")->AddComponent<AppAnalyticsSdk>();
        Frames(1);
    }
    HeldBackend* backend = nullptr;
    AppAnalyticsSdk* sdk = nullptr;
};

TEST_F(AppAnalyticsHeldTest, AvailableAtTheFirstCheckNeedsNoFix) {
    EXPECT_EQ(sdk->status(), AppAnalyticsStatus::INIT);
    backend->suite.Answer(eng::DependencyStatus::Available);
    EXPECT_EQ(sdk->status(), AppAnalyticsStatus::READY);
    EXPECT_EQ(backend->suite.checks, 1);
    EXPECT_EQ(backend->suite.fixes, 0);
}

TEST_F(AppAnalyticsHeldTest, AnUnavailableFirstCheckIsFixedAndCheckedAgain) {
    backend->suite.Answer(eng::DependencyStatus::UnavailableUpdateRequired);
    // One answer carries the suite through the fix and into the second check, all before Answer
    // returns: one fix, two checks, and still INIT because the second check is unanswered.
    EXPECT_EQ(backend->suite.fixes, 1);
    EXPECT_EQ(backend->suite.checks, 2);
    EXPECT_EQ(sdk->status(), AppAnalyticsStatus::INIT);
    backend->suite.Answer(eng::DependencyStatus::Available);
    EXPECT_EQ(sdk->status(), AppAnalyticsStatus::READY);
}

TEST_F(AppAnalyticsHeldTest, EventsWhileInitAreDroppedNotKept) {
    AnalyticHelper::TrackEvent("adi_show_success", {{"type", 1}});
    AnalyticHelper::TrackEvent("adv_show_success");
    backend->suite.Answer(eng::DependencyStatus::Available);
    AnalyticHelper::TrackEvent("ad_impression_value", {{"value", 0.5}});
    // The two events sent during INIT do not turn up once the suite is READY; just the third one
    // is stored.
    EXPECT_EQ(Names("app"), std::vector<std::string>{"ad_impression_value"});
}

TEST_F(AppAnalyticsTest, TheDesktopDependencySettingDecidesTheStatus) {
    struct Case {
        const char* setting;
        AppAnalyticsStatus expected;
        const char* logLine;
    };
    for (const Case& c :
         {Case{"available", AppAnalyticsStatus::READY, "[DEBUG]--[AppAnalytics] status READY"},
          Case{"fixable", AppAnalyticsStatus::READY, "[DEBUG]--[AppAnalytics] suite initialised, status READY"},
          Case{"missing", AppAnalyticsStatus::FAILED,
               "[DEBUG]--[AppAnalytics] Could not resolve all dependencies: UnavailableMissing"}}) {
        SCOPED_TRACE(c.setting);
        TearDown();
        SetUp();
        eng::Settings::Set("analytics.dependency_status", c.setting);
        eng::LogCapture log;
        auto* sdk = eng::GameObject::Create("AppAnalytics")->AddComponent<AppAnalyticsSdk>();
        Frames(1);
        desktop->desktopApp().WaitIdle();
        EXPECT_EQ(sdk->status(), c.expected);
        EXPECT_EQ(AppAnalyticsSdk::Instance(), sdk);
        EXPECT_TRUE(log.Contains("[DEBUG]--[AppAnalytics] initialising the app-analytics suite"));
        EXPECT_TRUE(log.Contains(c.logLine));
    }
    AnalyticHelper::TrackEvent("ad_impression", {{"value", 0.5}});
    // The outbox file is shared by all three cases, but none of them tracked an event, so it holds
    // no app rows unless the FAILED suite let this one through.
    EXPECT_TRUE(Rows("app").empty()) << "a FAILED suite takes no events";
}

// Reports READY before it throws, so the test shows that a failure overrides even a status that
// already looked good.
class FailingInit : public AppAnalyticsSdk {
protected:
    void InitializeSdk() override {
        SetStatus(AppAnalyticsStatus::READY);
        throw std::runtime_error("no config file");
    }
};

TEST_F(AppAnalyticsTest, AFailureDuringInitialisationLeavesTheSuiteFailed) {
    eng::LogCapture log;
    auto* sdk = eng::GameObject::Create("AppAnalytics")->AddComponent<FailingInit>();
    Frames(1);
    desktop->desktopApp().WaitIdle();
    EXPECT_EQ(sdk->status(), AppAnalyticsStatus::FAILED);
    EXPECT_TRUE(log.Contains("[DEBUG]--[AppAnalytics] initialisation failed, status FAILED: no config file"));
}

TEST_F(AppAnalyticsTest, ParametersKeepDoublesAndLongsAndSendTheRestAsText) {
    StartAppAnalytics();
    // The double 0.25 and the 64-bit 42 stay numbers. The int, the float, the bool and the enum
    // become the texts "1", "0.1", "True" and "unlockicon".
    AnalyticHelper::TrackEvent("paid_ad_impression", {{"count", 1},
                                                      {"value", 0.25},
                                                      {"revenue_1", int64_t{42}},
                                                      {"ratio", 0.1f},
                                                      {"isClick", true},
                                                      {"type", AdType::unlockicon},
                                                      {"currency", "USD"}});
    AnalyticHelper::TrackEvent("adv_show_success");
    const auto rows = Rows("app");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(
        *rows[0].properties,
        R"({"count":"1","value":0.25,"revenue_1":42,"ratio":"0.1","isClick":"True","type":"unlockicon","currency":"USD"})");
    EXPECT_FALSE(rows[1].properties.has_value());
}

TEST_F(AppAnalyticsTest, AnEventWithoutParametersIsAnnouncedInTheDebugLog) {
    eng::LogCapture log;
    // No component was created, so the log line appears even though there is no suite to take the
    // event.
    AnalyticHelper::TrackEvent("adi_show_success");
    EXPECT_TRUE(log.Contains("[DEBUG]--[AppAnalytics] 上报事件 Event Object Name adi_show_success"));
    EXPECT_TRUE(Rows("app").empty()) << "no suite, no event";
}

}  // namespace
