#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/core/IAdRewarded.h"
#include "game/core/IAdsManager.h"

// The one place the game asks for advertisements. Until the host bridge is wired in, nothing is
// ever shown: an interstitial finishes at once and a rewarded request is answered "not rewarded".
class AdsManager : public IAdsManager {
public:
    static AdsManager& Instance();
    // Makes this manager the one behind IAdsManager and VormelGlobalFunc::ShowRewardAd.
    static void Install();

    // While true, an open ad that finishes loading is shown at once; boot clears it.
    static bool canShowOpenAdOnStart;

    void Init();
    void ShowOpenAd();
    void ShowBanner();

    void ShowInterstitialVideo(AdType type, const std::string& showType, float time,
                               std::function<void()> callback) override;
    void ShowRewardAds(AdType type, IAdRewarded* src);
};
