#pragma once
#include <optional>
#include <string>

#include "game/analytics/AnalyticProperties.h"

// An event tracked before product analytics started.
struct ReportBuffer {
    std::string eventName;
    std::optional<AnalyticProperties> datas;  // none for an event without properties
};
