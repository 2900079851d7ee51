#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/analytics/AnalyticsProperties.h"
#include "game/core/AdType.h"

using AnalyticValue = std::variant<std::string, int32_t, int64_t, float, double, bool, AdType>;

// The properties of one event, in the order they were added; setting a key again replaces its
// value where it stands.
class AnalyticProperties {
public:
    using Entry = std::pair<std::string, AnalyticValue>;

    AnalyticProperties() = default;
    AnalyticProperties(std::initializer_list<Entry> entries);

    void Set(std::string key, AnalyticValue value);
    const AnalyticValue* Find(std::string_view key) const;
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

    // As the services take them: an AdType becomes its member's name.
    eng::AnalyticsProperties ToServiceProperties() const;
    // The text form of a value: "1", "0.5", "True", "ShowInts".
    static std::string TextOf(const AnalyticValue& value);

private:
    std::vector<Entry> _entries;
};
