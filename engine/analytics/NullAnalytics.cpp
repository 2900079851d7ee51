/*
 * Answers the calls that take a completion handler and logs the one warning that reports go
 * nowhere.
 */
#include "engine/analytics/NullAnalytics.h"

#include "engine/log/Log.h"

namespace eng {

void NullAnalytics::Dropped() {
    // exchange returns the old value, so one caller logs even when two threads arrive together.
    if (!_warned.exchange(true)) Log::Warning("analytics: no services installed, reports are dropped");
}

void NullAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    Dropped();
    _tasks.Post([done = std::move(done)] { done(DependencyStatus::UnavailableMissing); });
}

void NullAnalytics::FixDependencies(std::function<void()> done) { _tasks.Post(std::move(done)); }

void NullAnalytics::Init(const SocialConfig&, const std::string&, std::function<void(bool)>,
                         std::function<void()> onComplete) {
    Dropped();
    // Completes although IsInitialized stays false: the handler marks the end of Init, not its
    // success.
    if (onComplete) onComplete();
}

}  // namespace eng
