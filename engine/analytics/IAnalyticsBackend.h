#pragma once
#include "engine/analytics/IAppAnalytics.h"
#include "engine/analytics/IAttribution.h"
#include "engine/analytics/IProductAnalytics.h"
#include "engine/analytics/ISocialSdk.h"

namespace eng {

// One platform's set of analytics services: stand-ins on the desktop, the real services on a phone.
class IAnalyticsBackend {
public:
    virtual ~IAnalyticsBackend() = default;

    virtual IProductAnalytics& product() = 0;
    virtual IAppAnalytics& app() = 0;
    virtual IAttribution& attribution() = 0;
    virtual ISocialSdk& social() = 0;
    // Waits until everything handed over so far is stored.
    virtual void Flush() = 0;
    // On quit, after Flush: hands the last records to their servers, waiting a bounded time.
    virtual void FinishUploads() {}
};

}  // namespace eng
