#pragma once
#include <string>

#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticProperties.h"

namespace testsupport {

// The last event of that name the product-analytics buffer holds; null when there is none.
inline const ReportBuffer* LastEvent(const std::string& name) {
    const auto& events = AnalyticDataHelper::reportDatas;
    for (auto it = events.rbegin(); it != events.rend(); ++it)
        if (it->eventName == name) return &*it;
    return nullptr;
}

// A property of an event as text: "<none>" for no event or no properties, "<missing>" for a key it lacks.
inline std::string EventProperty(const ReportBuffer* e, const std::string& key) {
    if (!e || !e->datas) return "<none>";
    const AnalyticValue* v = e->datas->Find(key);
    return v ? AnalyticProperties::TextOf(*v) : "<missing>";
}

}  // namespace testsupport
