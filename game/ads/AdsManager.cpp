#include "game/ads/AdsManager.h"

#include <fmt/format.h>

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

bool AdsManager::canShowOpenAdOnStart = false;

void AdsManager::Init() { eng::Log::Info("[AdManager] init: no ad host"); }

void AdsManager::ShowOpenAd() { eng::Log::Info("[AdManager]needShowOpenAd"); }

void AdsManager::ShowBanner() { eng::Log::Info("[AdManager] banner: no ad to show"); }

void AdsManager::ShowInterstitialVideo(AdType type, const std::string& showType, float time, std::function<void()> callback) {
    eng::Log::Info(fmt::format("[AdManager] interstitial {0} {1} interval {2:g}: no ad to show", AdTypeName(type), showType, time));
    if (callback) callback();
}

void AdsManager::ShowRewardAds(AdType type, IAdRewarded* src) {
    eng::Log::Info(std::string("[AdManager] rewarded ") + AdTypeName(type) + ": no ad to show");
    if (src) src->OnAdRewarded(false, type);
}
