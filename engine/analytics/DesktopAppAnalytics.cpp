/*
 * Records app events through the shared writer and simulates a dependency check driven by a
 * setting. Check and fix are posted to one task thread, so their callbacks run there and not on
 * the caller's thread, while LogEvent records directly.
 */
#include "engine/analytics/DesktopAppAnalytics.h"

#include "engine/analytics/OutboxWriter.h"
#include "engine/settings/Settings.h"

namespace eng {

namespace {
constexpr const char* kService = "app";
}

DependencyStatus DesktopAppAnalytics::Status() const {
    const std::string configured = Settings::GetString("analytics.dependency_status", "available");
    if (configured == "missing") return DependencyStatus::UnavailableMissing;
    // "fixable" reports an update as required until FixDependencies has set _fixed, and available
    // from then on. Any unknown setting value also counts as available.
    if (configured == "fixable" && !_fixed) return DependencyStatus::UnavailableUpdateRequired;
    return DependencyStatus::Available;
}

void DesktopAppAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    _tasks.Post([this, done = std::move(done)] { done(Status()); });
}

void DesktopAppAnalytics::FixDependencies(std::function<void()> done) {
    _tasks.Post([this, done = std::move(done)] {
        if (Settings::GetString("analytics.dependency_status") == "fixable") _fixed = true;
        done();
    });
}

void DesktopAppAnalytics::LogEvent(const std::string& name, std::vector<AppEventParameter> parameters) {
    AnalyticsProperties properties;
    properties.reserve(parameters.size());
    // Each parameter is moved, not copied, into the wider AnalyticsValue with its type and order
    // kept.
    for (auto& p : parameters)
        properties.emplace_back(std::move(p.name),
                                std::visit([](auto&& v) { return AnalyticsValue(std::move(v)); }, std::move(p.value)));
    _writer.Record(kService, "event", name, std::move(properties));
}

// Passes no property list at all, which the writer can tell apart from an empty one.
void DesktopAppAnalytics::LogEvent(const std::string& name) { _writer.Record(kService, "event", name, std::nullopt); }

}  // namespace eng
