#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace eng {

enum class DependencyStatus { Available, UnavailableUpdateRequired, UnavailableMissing };

const char* DependencyStatusName(DependencyStatus status);

// One typed parameter of an app-analytics event.
struct AppEventParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

// The app-analytics and crash-reporting service.
class IAppAnalytics {
public:
    virtual ~IAppAnalytics() = default;

    // Both complete on the service's task thread, never on the caller's.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void FixDependencies(std::function<void()> done) = 0;

    // Main thread.
    virtual void LogEvent(const std::string& name, std::vector<AppEventParameter> parameters) = 0;
    virtual void LogEvent(const std::string& name) = 0;
};

}  // namespace eng
