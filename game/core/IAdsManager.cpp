/*
 * Keeps the installed ads manager in one function-local slot that SetCurrent fills and Current
 * reads, falling back to a manager that shows nothing.
 */
#include "game/core/IAdsManager.h"

#include "engine/log/Log.h"

namespace {

class NoAdsManager : public IAdsManager {
public:
    void ShowInterstitialVideo(AdType, const std::string& showType, float, std::function<void()> callback) override {
        eng::Log::Info("no ads manager: interstitial " + showType + " not shown");
        // Runs before the request returns, so a caller that continues from its callback is not
        // left waiting.
        if (callback) callback();
    }
};

std::shared_ptr<IAdsManager>& InstalledAdsManager() {
    static std::shared_ptr<IAdsManager> manager;
    return manager;
}

}  // namespace

IAdsManager& IAdsManager::Current() {
    static NoAdsManager fallback;
    if (auto& manager = InstalledAdsManager()) return *manager;
    return fallback;
}

void IAdsManager::SetCurrent(std::shared_ptr<IAdsManager> manager) { InstalledAdsManager() = std::move(manager); }
