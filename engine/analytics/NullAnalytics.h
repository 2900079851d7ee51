/*
 * One object stands in for the whole backend: the four accessors return it as each service's
 * interface. Start and the reporting calls go to Dropped, which warns on the first of them, while
 * setup calls such as AttachTo and EnableLog stay silent. The dependency handlers still run,
 * through _tasks, so a caller waiting for them can go on.
 */
#pragma once
#include <atomic>

#include "engine/analytics/IAnalyticsBackend.h"
#include "engine/analytics/TaskThread.h"

namespace eng {

// The services of a run that installed none: drops everything and says so once. The dependency
// check answers "missing", so app analytics stays off.
class NullAnalytics final : public IAnalyticsBackend,
                            public IProductAnalytics,
                            public IAppAnalytics,
                            public IAttribution,
                            public ISocialSdk {
public:
    IProductAnalytics& product() override { return *this; }
    IAppAnalytics& app() override { return *this; }
    IAttribution& attribution() override { return *this; }
    ISocialSdk& social() override { return *this; }
    // Nothing is stored, so there is nothing to wait for.
    void Flush() override {}

    void AttachTo(GameObject&) override {}
    void Start(const ProductAnalyticsConfig&) override { Dropped(); }
    void EnableAttributionSharing() override {}
    void EnableLog(bool) override {}
    void EnableAutoTrack(int) override {}
    std::string DeviceId() override { return {}; }
    void Track(const std::string&, std::optional<AnalyticsProperties>) override { Dropped(); }
    void UserSet(AnalyticsProperties) override { Dropped(); }
    void SetSuperProperties(AnalyticsProperties) override { Dropped(); }

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void FixDependencies(std::function<void()> done) override;
    void LogEvent(const std::string&, std::vector<AppEventParameter>) override { Dropped(); }
    void LogEvent(const std::string&) override { Dropped(); }

    // The same answer a real service gives while it does not know the attribution yet.
    std::optional<AttributionRecord> Attribution() override { return std::nullopt; }
    void TrackAdRevenue(const AdRevenueRecord&) override { Dropped(); }
    void TrackEvent(const std::string&) override { Dropped(); }

    bool IsInitialized() override { return false; }
    void Init(const SocialConfig&, const std::string&, std::function<void(bool)>,
              std::function<void()> onComplete) override;
    void ActivateApp() override { Dropped(); }

private:
    void Dropped();
    // Shared by the four services, so one warning covers them all.
    std::atomic<bool> _warned = false;
    // Runs the dependency handlers off the caller's thread, as IAppAnalytics requires.
    TaskThread _tasks;
};

}  // namespace eng
