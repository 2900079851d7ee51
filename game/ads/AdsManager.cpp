#include "game/ads/AdsManager.h"

#include "engine/log/Log.h"
#include "game/core/VormelGlobalFunc.h"

namespace {
// Shared so IAdsManager can hold it without owning a second copy.
std::shared_ptr<AdsManager>& Shared() {
    static auto manager = std::make_shared<AdsManager>();
    return manager;
}
}  // namespace

AdsManager& AdsManager::Instance() { return *Shared(); }

void AdsManager::Install() {
    IAdsManager::SetCurrent(Shared());
    VormelGlobalFunc::SetRewardAdHandler([](AdType type, IAdRewarded* source) { Instance().ShowRewardAds(type, source); });
}

void AdsManager::ShowInterstitialVideo(AdType type, const std::string& showType, float, std::function<void()> callback) {
    eng::Log::Info(std::string("[AdManager] interstitial ") + AdTypeName(type) + " " + showType + ": no ad to show");
    if (callback) callback();
}

void AdsManager::ShowRewardAds(AdType type, IAdRewarded* src) {
    eng::Log::Info(std::string("[AdManager] rewarded ") + AdTypeName(type) + ": no ad to show");
    if (src) src->OnAdRewarded(false, type);
}
