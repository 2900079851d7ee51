/*
 * Gives the program one place to reach whichever analytics backend is installed. The accessors go
 * through Current(), which falls back to a NullAnalytics while the slot is empty, so callers need
 * no check. Install and Shutdown change the slot without a lock, so neither should overlap with
 * calls from other threads.
 */
#include "engine/analytics/AnalyticsServices.h"

#include "engine/analytics/DesktopAnalytics.h"
#include "engine/analytics/NullAnalytics.h"

namespace eng {

namespace {

std::unique_ptr<IAnalyticsBackend>& Slot() {
    static std::unique_ptr<IAnalyticsBackend> backend;
    return backend;
}

IAnalyticsBackend& Current() {
    static NullAnalytics none;
    auto& installed = Slot();
    return installed ? *installed : none;
}

}  // namespace

void AnalyticsServices::Install(std::unique_ptr<IAnalyticsBackend> backend) {
    // The old backend stores and uploads what it holds before the new one takes its place.
    Shutdown();
    Slot() = std::move(backend);
}

void AnalyticsServices::InstallDesktop(const std::filesystem::path& dataDir) {
    Install(std::make_unique<DesktopAnalytics>(dataDir));
}

bool AnalyticsServices::Installed() { return Slot() != nullptr; }
// Null when nothing is installed, unlike the accessors below.
IAnalyticsBackend* AnalyticsServices::backend() { return Slot().get(); }

IProductAnalytics& AnalyticsServices::Product() { return Current().product(); }
IAppAnalytics& AnalyticsServices::App() { return Current().app(); }
IAttribution& AnalyticsServices::Attribution() { return Current().attribution(); }
ISocialSdk& AnalyticsServices::Social() { return Current().social(); }

void AnalyticsServices::Flush() { Current().Flush(); }

void AnalyticsServices::Shutdown() {
    auto& installed = Slot();
    // Makes a second Shutdown, or one before any Install, harmless.
    if (!installed) return;
    // Flushed first, so the last records are in the outbox when the uploads get their final wait.
    installed->Flush();
    installed->FinishUploads();
    installed.reset();
}

}  // namespace eng
