/*
 * Passes both overloads on to AnalyticDataHelper::UserSet, where the value becomes the matching
 * alternative of AnalyticValue.
 */
#include "game/analytics/AnalyticsUserPropertySink.h"

#include "game/analytics/AnalyticDataHelper.h"

void AnalyticsUserPropertySink::UserSet(const std::string& name, int value) {
    AnalyticDataHelper::UserSet(name, value);
}

void AnalyticsUserPropertySink::UserSet(const std::string& name, const std::string& value) {
    AnalyticDataHelper::UserSet(name, value);
}
