#pragma once
#include <string>

#include "engine/analytics/AnalyticsProperties.h"

namespace eng {

// Properties as a JSON object in their order; a float keeps its short decimal form (0.1, not
// 0.100000001490116).
std::string PropertiesToJson(const AnalyticsProperties& properties);

}  // namespace eng
