/*
 * Brings up the social service when the component awakes, or just reports an activation if the
 * service is already running. The first activation after a start-up is reported from the
 * completion callback, and a second callback stops and restarts game time.
 */
#include "game/analytics/SocialSdkManager.h"

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"

namespace {

eng::SocialConfig ConfigFromSettings() {
    using eng::Settings;
    eng::SocialConfig config;
    config.appId = Settings::GetString("analytics.social.app_id");
    config.clientToken = Settings::GetString("analytics.social.client_token");
    // Each flag passes the config's own default as the fallback, so an absent setting changes
    // nothing.
    config.cookie = Settings::GetBool("analytics.social.cookie", config.cookie);
    config.logging = Settings::GetBool("analytics.social.logging", config.logging);
    config.status = Settings::GetBool("analytics.social.status", config.status);
    config.xfbml = Settings::GetBool("analytics.social.xfbml", config.xfbml);
    config.frictionlessRequests =
        Settings::GetBool("analytics.social.frictionless_requests", config.frictionlessRequests);
    return config;
}

// Showing the game again sets the scale to 1, whatever it was before hiding.
void OnHide(bool shown) { eng::Time::SetTimeScale(shown ? 1.0f : 0.0f); }

void OnInitComplete() {
    auto& social = eng::AnalyticsServices::Social();
    // Completion alone does not mean success, so the state is asked again before activating.
    if (social.IsInitialized()) social.ActivateApp();
    else eng::Log::Info("Failed to Initialize the social SDK");
}

}  // namespace

void SocialSdkManager::Awake() {
    auto& social = eng::AnalyticsServices::Social();
    if (social.IsInitialized()) social.ActivateApp();
    else social.Init(ConfigFromSettings(), kLocale, OnHide, OnInitComplete);
}
