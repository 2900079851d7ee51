#pragma once
#include "engine/analytics/IAttribution.h"

namespace eng {

class OutboxWriter;

// Attribution on the desktop: revenue records and token events go to the outbox as service
// "attribution". The install's attribution comes from [analytics.attribution] in the settings
// (none while its network is empty), known once the service has started.
class DesktopAttribution : public IAttribution {
public:
    explicit DesktopAttribution(OutboxWriter& writer) : _writer(writer) {}

    void AttachTo(GameObject& object) override;
    std::optional<AttributionRecord> Attribution() override { return _record; }
    void TrackAdRevenue(const AdRevenueRecord& record) override;
    void TrackEvent(const std::string& token) override;

private:
    OutboxWriter& _writer;
    std::optional<AttributionRecord> _record;
};

}  // namespace eng
