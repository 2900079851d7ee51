/*
 * Asks the host class whether advertisements are ready and tells it to show them. A show call sets
 * its shared state first, pauseOnOther and where needed the placement and action, and sends the
 * command last, so that state is in place when the host's reports reach the handlers in
 * AdnManager. Readiness answers pass through Tracked on their way back to the caller.
 */
#include "game/ads/AdmobManager.h"

#include <exception>

#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/HostAdCalls.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameData.h"

namespace {

// Returns ready unchanged so a query can be wrapped in it. With isFinal true the event's isFinal
// repeats the answer, otherwise it is 1: a native that is not ready sends result 0 and isFinal 0,
// an interstitial that is not ready sends result 0 and isFinal 1.
bool Tracked(bool ready, const char* adtype, const std::string& placement, bool isFinal) {
    AnalyticDataHelper::Track("ad_isReady", {{"result", ready ? 1 : 0},
                                             {"adtype", adtype},
                                             {"placement", placement},
                                             {"isFinal", isFinal ? (ready ? 1 : 0) : 1}});
    return ready;
}

bool AdmobQuery(const char* method) { return HostAdCalls::Query(AdmobManager::kHostClass, method); }
void AdmobCommand(const char* method) { HostAdCalls::Command(AdmobManager::kHostClass, method); }

}  // namespace

bool AdmobManager::IsNativeReady(const std::string& showType) {
    return Tracked(AdmobQuery("isAvailableNative"), "native", showType, true);
}

bool AdmobManager::IsRewardReady(const std::string& showType) {
    const bool ready = AdmobQuery("isAvailableReward");
    // The waiting routine polls with no placement every frame; that is not a decision worth an event.
    if (showType.empty()) return ready;
    return Tracked(ready, "reward", showType, false);
}

bool AdmobManager::IsInterstitialAdReady(const std::string& showType) {
    return Tracked(AdmobQuery("isAvailableInter"), "inter", showType, false);
}

bool AdmobManager::IsOpenReady() { return Tracked(AdmobQuery("isAvailableOpen"), "open", "", false); }

void AdmobManager::ShowNative(const std::string& showType, Action callback) {
    // The base call only tracks that a native was due, so it gets no action; the real one is
    // stored below.
    AdnManager::ShowNative(showType, nullptr);
    _showType = showType;
    _callBack = std::move(callback);
    AdsManager::pauseOnOther = true;
    AdmobCommand("showNativeAd");
}

void AdmobManager::ShowInter(const std::string& showType, Action callback) {
    _callBack = std::move(callback);
    _showType = showType;
    AdsManager::pauseOnOther = true;
    AdmobCommand("showInterAd");
}

void AdmobManager::ShowOpen() {
    AdsManager::pauseOnOther = true;
    AdmobCommand("showOpenAd");
}

// Takes no action to store: the reward and the close reach AdsManager through OnReward and OnHide.
void AdmobManager::ShowReward(const std::string& showType) {
    _showType = showType;
    AdsManager::pauseOnOther = true;
    AdmobCommand("showRewardAd");
}

void AdmobManager::ShowBanner() { AdmobCommand("showBannerAd"); }
void AdmobManager::HideBanner() { AdmobCommand("hideBannerAd"); }
void AdmobManager::ShowDebug() {}

void AdmobManager::Init() {
    const std::string abTest = GameData::ABTestName();
    try {
        eng::JavaObject activity = eng::JavaBridge::CurrentActivity();
        // Only the last character of the test name is passed, so "groupB" gives "B". The empty
        // test is needed because size() - 1 would wrap around and substr would throw.
        if (activity)
            activity.Call<void>("InitAdmob", abTest.empty() ? std::string() : abTest.substr(abTest.size() - 1));
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("InitAdmob: ") + e.what());
    }
}
