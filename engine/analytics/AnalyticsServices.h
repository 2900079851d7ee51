#pragma once
#include <filesystem>
#include <memory>

#include "engine/analytics/IAnalyticsBackend.h"

namespace eng {

// The analytics services of this run. Until a backend is installed every call is dropped (with
// one warning), so code that reports events runs in any test.
class AnalyticsServices {
public:
    static void Install(std::unique_ptr<IAnalyticsBackend> backend);
    // The desktop stand-ins, recording into dataDir/analytics.db.
    static void InstallDesktop(const std::filesystem::path& dataDir);
    static bool Installed();
    static IAnalyticsBackend* backend();

    static IProductAnalytics& Product();
    static IAppAnalytics& App();
    static IAttribution& Attribution();
    static ISocialSdk& Social();

    // Waits until everything reported so far is stored.
    static void Flush();
    // Flushes, gives the uploads their last bounded wait, then drops the backend. Call on an orderly quit.
    static void Shutdown();
};

}  // namespace eng
