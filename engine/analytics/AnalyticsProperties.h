#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

// A value handed to an analytics service.
using AnalyticsValue = std::variant<std::string, int32_t, int64_t, float, double, bool>;
// Properties of one record, in the order the caller gave them.
using AnalyticsProperties = std::vector<std::pair<std::string, AnalyticsValue>>;

}  // namespace eng
