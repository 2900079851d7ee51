/*
 * Maps the advertisement operations onto argument-free calls to one host class through
 * HostAdCalls. The placement name never reaches the host: readiness depends on the format alone,
 * and the name is only kept in _showType. Show methods for full advertisements store their state
 * before sending the command, so it is in place when the host reports back or focus changes.
 */
#include "game/ads/MaxManager.h"

#include <exception>

#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "game/ads/AdsManager.h"
#include "game/ads/HostAdCalls.h"

namespace {

bool MaxQuery(const char* method) { return HostAdCalls::Query(MaxManager::kHostClass, method); }
void MaxCommand(const char* method) { HostAdCalls::Command(MaxManager::kHostClass, method); }

}  // namespace

bool MaxManager::IsNativeReady(const std::string&) { return MaxQuery("isAvailableNative"); }
bool MaxManager::IsRewardReady(const std::string&) { return MaxQuery("isAvailableReward"); }
bool MaxManager::IsInterstitialAdReady(const std::string&) { return MaxQuery("isAvailableInter"); }
bool MaxManager::IsOpenReady() { return MaxQuery("isAvailableOpen"); }

void MaxManager::ShowNative(const std::string& showType, Action callback) {
    // The base call does the tracking; it gets nullptr because the continuation is kept in
    // _callBack below.
    AdnManager::ShowNative(showType, nullptr);
    _showType = showType;
    _callBack = std::move(callback);
    AdsManager::pauseOnOther = true;
    MaxCommand("showNativeAd");
}

void MaxManager::ShowInter(const std::string& showType, Action callback) {
    _callBack = std::move(callback);
    _showType = showType;
    AdsManager::pauseOnOther = true;
    MaxCommand("showInterAd");
}

void MaxManager::ShowOpen() {
    AdsManager::pauseOnOther = true;
    MaxCommand("showOpenAd");
}

void MaxManager::ShowReward(const std::string& showType) {
    _showType = showType;
    AdsManager::pauseOnOther = true;
    MaxCommand("showRewardAd");
}

void MaxManager::ShowBanner() { MaxCommand("showBannerAd"); }
void MaxManager::HideBanner() { MaxCommand("hideBannerAd"); }
void MaxManager::ShowDebug() { MaxCommand("showDebug"); }

// Start-up goes to the current activity rather than the wrapper class, so it needs its own
// exception handling.
void MaxManager::Init() {
    try {
        if (eng::JavaObject activity = eng::JavaBridge::CurrentActivity()) activity.Call<void>("InitMax");
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("InitMax: ") + e.what());
    }
}
