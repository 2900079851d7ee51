/*
 * Forwards events to app analytics and tokens to attribution, and measures foreground time for the
 * one live instance. The timing works as a pair: OnForeground, run from Start and on resume, notes
 * the moment, and OnBackground adds the span since then and saves the sum. The static senders need
 * no instance of this class.
 */
#include "game/analytics/AnalyticHelper.h"

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/store/Prefs.h"
#include "game/analytics/AppAnalyticsSdk.h"
#include "game/core/GameLog.h"

eng::Ref<AnalyticHelper> AnalyticHelper::s_instance;

namespace {

eng::DateTime Now() { return eng::Engine::Current().clock().Now(); }

bool SuiteReady() {
    // A missing component counts as not ready, just like INIT and FAILED.
    const AppAnalyticsSdk* sdk = AppAnalyticsSdk::Instance();
    return sdk && sdk->status() == AppAnalyticsStatus::READY;
}

// Doubles and 64-bit integers keep their type; everything else goes as its text.
eng::AppEventParameter ToParameter(const std::string& key, const AnalyticValue& value) {
    // get_if matches the exact alternative and does not widen: a float 0.5 goes as the text "0.5"
    // and an int32_t 1 as "1".
    if (const auto* d = std::get_if<double>(&value)) return {key, *d};
    if (const auto* l = std::get_if<int64_t>(&value)) return {key, *l};
    return {key, AnalyticProperties::TextOf(value)};
}

}  // namespace

void AnalyticHelper::Awake() {
    if (s_instance && s_instance.get() != this) {
        // The duplicate never becomes s_instance, so the checks in Start, OnApplicationPause and
        // OnDestroy make those calls do nothing for it.
        eng::Destroy(gameObject());
        return;
    }
    s_instance = this;
    lastActiveTime = Now();
}

void AnalyticHelper::OnDestroy() {
    if (s_instance.get() == this) s_instance.Reset();
}

void AnalyticHelper::Start() {
    if (s_instance.get() == this) OnForeground();
}

void AnalyticHelper::OnApplicationPause(bool paused) {
    if (s_instance.get() != this) return;
    if (paused) OnBackground();
    else OnForeground();
}

void AnalyticHelper::OnForeground() {
    const eng::DateTime now = Now();
    // With the default of 30 minutes, a gap of more than 1800 seconds moves lastActiveTime up to
    // now; a gap of exactly 1800 leaves it unchanged.
    if (now.TotalSecondsSince(lastActiveTime) > sessionTimeMinutes * 60) lastActiveTime = now;
    startActiveTime = now;
}

void AnalyticHelper::OnBackground() {
    const eng::DateTime now = Now();
    lastActiveTime = now;
    // Foreground at 10:00:00 and background at 10:02:00 adds 120 seconds.
    sessionDuration += static_cast<float>(now.TotalSecondsSince(startActiveTime));
    eng::Prefs::SetFloat("session_duration", sessionDuration);
    eng::Prefs::SetFloat("session_play", playDuration);
}

void AnalyticHelper::TrackEvent(const std::string& name, const AnalyticProperties& data, bool) {
    // A lost event must never disturb the caller; the suite's own failures end here.
    try {
        if (!SuiteReady()) return;
        std::vector<eng::AppEventParameter> parameters;
        parameters.reserve(data.size());
        for (const auto& [key, value] : data) parameters.push_back(ToParameter(key, value));
        eng::AnalyticsServices::App().LogEvent(name, std::move(parameters));
    } catch (...) {}
}

void AnalyticHelper::TrackEvent(const std::string& name, bool) {
    try {
        // Logged before the status check, so a dropped event still reaches the log call.
        GameLog::Debug("[AppAnalytics] 上报事件 Event Object Name {0}", name);
        if (SuiteReady()) eng::AnalyticsServices::App().LogEvent(name);
    } catch (...) {}
}

void AnalyticHelper::TrackAttributionEvent(const std::string& token) {
    eng::AnalyticsServices::Attribution().TrackEvent(token);
}
