/*
 * Writes revenue and token events to the shared outbox, and answers the attribution query from a
 * record read out of the settings. AttachTo has to run first: until then Attribution() returns
 * nothing.
 */
#include "engine/analytics/DesktopAttribution.h"

#include "engine/analytics/OutboxWriter.h"
#include "engine/settings/Settings.h"

namespace eng {

namespace {
constexpr const char* kAttributionService = "attribution";
}

void DesktopAttribution::AttachTo(GameObject&) {
    const std::string network = Settings::GetString("analytics.attribution.network");
    // Without a network the other three settings are not read and the record stays as it was.
    if (network.empty()) return;
    _record = AttributionRecord{network, Settings::GetString("analytics.attribution.campaign"),
                                Settings::GetString("analytics.attribution.adgroup"),
                                Settings::GetString("analytics.attribution.creative")};
}

void DesktopAttribution::TrackAdRevenue(const AdRevenueRecord& record) {
    _writer.Record(
        kAttributionService, "ad_revenue", record.source,
        AnalyticsProperties{{"revenue", record.revenue}, {"currency", record.currency}, {"network", record.network}});
}

void DesktopAttribution::TrackEvent(const std::string& token) {
    _writer.Record(kAttributionService, "event", token, std::nullopt);
}

}  // namespace eng
