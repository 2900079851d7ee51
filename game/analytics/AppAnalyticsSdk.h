#pragma once
#include <atomic>
#include <memory>
#include <mutex>

#include "engine/analytics/IAppAnalytics.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/analytics/AppAnalyticsStatus.h"

// Starts the app-analytics and crash-reporting suite: checks its dependencies (fixing them when
// the check says so) on the suite's task thread and, when they are available, initialises it.
// The status is written on that thread and read on the main thread before every event.
class AppAnalyticsSdk : public eng::Component {
public:
    static AppAnalyticsSdk* Instance() { return s_instance.get(); }

    AppAnalyticsStatus status() const { return _shared->status.load(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    // Marks the suite ready; runs on the suite's task thread. A throw leaves the status FAILED.
    virtual void InitializeSdk();
    void SetStatus(AppAnalyticsStatus status) { _shared->status.store(status); }

private:
    // What the task thread touches: it outlives the component, and the component leaves it on destroy.
    struct Shared {
        std::atomic<AppAnalyticsStatus> status = AppAnalyticsStatus::INIT;
        std::mutex ownerMutex;
        AppAnalyticsSdk* owner = nullptr;
    };
    static void OnFinalCheck(const std::shared_ptr<Shared>& shared, eng::DependencyStatus result);
    void RunInitialisation();

    std::shared_ptr<Shared> _shared = std::make_shared<Shared>();
    static eng::Ref<AppAnalyticsSdk> s_instance;
};
