#pragma once
#include <memory>

#include "engine/analytics/IProductAnalytics.h"
#include "engine/core/Ref.h"

namespace eng {

class OutboxWriter;
class OutboxUploader;
class ProductAnalyticsPump;

// Product analytics on the desktop: events, user properties and super properties go to the outbox
// as service "product". With a server address the outbox (every service's records) is uploaded
// from there; on quit the last records get a bounded wait (analytics.upload_quit_wait).
class DesktopProductAnalytics : public IProductAnalytics {
public:
    explicit DesktopProductAnalytics(OutboxWriter& writer) : _writer(writer) {}

    void AttachTo(GameObject& object) override;
    void Start(const ProductAnalyticsConfig& config) override;
    void EnableAttributionSharing() override;
    void EnableLog(bool enabled) override { _log = enabled; }
    void EnableAutoTrack(int events) override;
    std::string DeviceId() override;

    void Track(const std::string& name, std::optional<AnalyticsProperties> properties) override;
    void UserSet(AnalyticsProperties properties) override;
    void SetSuperProperties(AnalyticsProperties properties) override;

    // Sends what is still pending and waits a bounded time for the answer.
    void FinishUploads();
    OutboxUploader* uploader() const { return _uploader.get(); }

private:
    void Note(const std::string& text) const;

    OutboxWriter& _writer;
    Ref<ProductAnalyticsPump> _pump;
    std::shared_ptr<OutboxUploader> _uploader;
    bool _log = false;
};

}  // namespace eng
