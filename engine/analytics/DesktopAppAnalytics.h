#pragma once
#include <atomic>

#include "engine/analytics/IAppAnalytics.h"
#include "engine/analytics/TaskThread.h"

namespace eng {

class OutboxWriter;

// App analytics on the desktop: events go to the outbox as service "app". The dependency check
// answers from the setting analytics.dependency_status: "available", "fixable" (available once
// fixed) or "missing"; both operations complete on the service's own task thread.
class DesktopAppAnalytics : public IAppAnalytics {
public:
    explicit DesktopAppAnalytics(OutboxWriter& writer) : _writer(writer) {}

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void FixDependencies(std::function<void()> done) override;
    void LogEvent(const std::string& name, std::vector<AppEventParameter> parameters) override;
    void LogEvent(const std::string& name) override;

    // Blocks until the task thread has nothing left to do.
    void WaitIdle() { _tasks.WaitIdle(); }

private:
    DependencyStatus Status() const;

    OutboxWriter& _writer;
    std::atomic<bool> _fixed = false;
    TaskThread _tasks;  // last: joined before the rest goes
};

}  // namespace eng
