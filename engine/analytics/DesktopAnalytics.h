#pragma once
#include <filesystem>

#include "engine/analytics/DesktopAppAnalytics.h"
#include "engine/analytics/DesktopAttribution.h"
#include "engine/analytics/DesktopProductAnalytics.h"
#include "engine/analytics/DesktopSocialSdk.h"
#include "engine/analytics/IAnalyticsBackend.h"
#include "engine/analytics/OutboxWriter.h"

namespace eng {

// The desktop's analytics services: local stand-ins that record everything they are given, in
// the order given, in one outbox (dataDir/analytics.db).
class DesktopAnalytics : public IAnalyticsBackend {
public:
    explicit DesktopAnalytics(const std::filesystem::path& dataDir);

    IProductAnalytics& product() override { return _product; }
    IAppAnalytics& app() override { return _app; }
    IAttribution& attribution() override { return _attribution; }
    ISocialSdk& social() override { return _social; }
    void Flush() override { _writer.Flush(); }
    void FinishUploads() override { _product.FinishUploads(); }

    DesktopProductAnalytics& desktopProduct() { return _product; }
    DesktopAppAnalytics& desktopApp() { return _app; }
    DesktopSocialSdk& desktopSocial() { return _social; }
    const std::filesystem::path& outboxFile() const { return _writer.file(); }

private:
    OutboxWriter _writer;  // first: the services record into it until they are gone
    DesktopProductAnalytics _product;
    DesktopAppAnalytics _app;
    DesktopAttribution _attribution;
    DesktopSocialSdk _social;
};

}  // namespace eng
