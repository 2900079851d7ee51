/*
 * Keeps the locale and the hide handler given to Init, and writes that locale to the outbox with
 * each activation.
 */
#include "engine/analytics/DesktopSocialSdk.h"

#include "engine/analytics/OutboxWriter.h"

namespace eng {

void DesktopSocialSdk::Init(const SocialConfig& config, const std::string& locale, std::function<void(bool)> onHide,
                            std::function<void()> onComplete) {
    _initialized = !config.appId.empty();
    _locale = locale;
    _onHide = std::move(onHide);
    // Runs before Init returns, with _initialized already set, so the handler can ask
    // IsInitialized.
    if (onComplete) onComplete();
}

void DesktopSocialSdk::ActivateApp() {
    _writer.Record("social", "activation", "activate_app", AnalyticsProperties{{"locale", _locale}});
}

void DesktopSocialSdk::ReportShown(bool shown) {
    if (_onHide) _onHide(shown);
}

}  // namespace eng
