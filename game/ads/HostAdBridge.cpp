/*
 * Turns the game's ad requests into calls by method name on the host class given in Host.
 * Readiness queries go through Query and, with tracking on, leave an analytics event on the way
 * back. Show commands first store what the later host reports need, then raise the shared
 * AdsManager::pauseOnOther, and call the host last. The host's answers do not come back here but
 * as SdkCallback events.
 */
#include "game/ads/HostAdBridge.h"

#include <exception>

#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/HostAdCalls.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameData.h"

bool HostAdBridge::Query(const char* method) const { return HostAdCalls::Query(_host.className, method); }
void HostAdBridge::Command(const char* method) const { HostAdCalls::Command(_host.className, method); }

// Returns ready unchanged. With isFinal false the event's "isFinal" is a constant 1: a reward that
// is not ready sends result 0 and isFinal 1, a native one 0 and 0.
bool HostAdBridge::Tracked(bool ready, const char* adtype, const std::string& placement, bool isFinal) const {
    if (!_host.tracksReadiness) return ready;
    AnalyticDataHelper::Track("ad_isReady", {{"result", ready ? 1 : 0},
                                             {"adtype", adtype},
                                             {"placement", placement},
                                             {"isFinal", isFinal ? (ready ? 1 : 0) : 1}});
    return ready;
}

bool HostAdBridge::IsNativeReady(const std::string& showType) {
    return Tracked(Query("isAvailableNative"), "native", showType, true);
}

bool HostAdBridge::IsRewardReady(const std::string& showType) {
    const bool ready = Query("isAvailableReward");
    // The waiting routine polls with no placement every frame; that is not a decision worth an event.
    if (showType.empty()) return ready;
    return Tracked(ready, "reward", showType, false);
}

bool HostAdBridge::IsInterstitialAdReady(const std::string& showType) {
    return Tracked(Query("isAvailableInter"), "inter", showType, false);
}

bool HostAdBridge::IsOpenReady() { return Tracked(Query("isAvailableOpen"), "open", "", false); }

void HostAdBridge::ShowNative(const std::string& showType, Action callback) {
    // Called for its tracking alone, hence the null action; the real continuation is stored below.
    AdnManager::ShowNative(showType, nullptr);
    _showType = showType;
    _callBack = std::move(callback);
    // Must be up before the hide report: SdkCallback drops a hide that repeats the last one while
    // this flag is down.
    AdsManager::pauseOnOther = true;
    Command("showNativeAd");
}

void HostAdBridge::ShowInter(const std::string& showType, Action callback) {
    _callBack = std::move(callback);
    _showType = showType;
    AdsManager::pauseOnOther = true;
    Command("showInterAd");
}

void HostAdBridge::ShowOpen() {
    AdsManager::pauseOnOther = true;
    Command("showOpenAd");
}

void HostAdBridge::ShowReward(const std::string& showType) {
    _showType = showType;
    AdsManager::pauseOnOther = true;
    Command("showRewardAd");
}

void HostAdBridge::ShowBanner() { Command("showBannerAd"); }
void HostAdBridge::HideBanner() { Command("hideBannerAd"); }

void HostAdBridge::ShowDebug() {
    if (_host.debugCommand) Command(_host.debugCommand);
}

void HostAdBridge::Init() {
    try {
        eng::JavaObject activity = eng::JavaBridge::CurrentActivity();
        if (!activity) return;
        if (_host.sendsAbTestDigit) {
            const std::string abTest = GameData::ABTestName();
            // A name ending in "B" sends "B". The empty case is split off because size() - 1 would
            // wrap around and substr would throw.
            activity.Call<void>(_host.initMethod, abTest.empty() ? std::string() : abTest.substr(abTest.size() - 1));
        } else {
            activity.Call<void>(_host.initMethod);
        }
    } catch (const std::exception& e) {
        // A failed start is logged and goes no further, so the caller carries on without the SDK.
        eng::Log::Warning(std::string(_host.initMethod) + ": " + e.what());
    }
}
