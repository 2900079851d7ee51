#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/core/AdType.h"

// How the screens ask for an interstitial. The ads manager sits above them and installs itself
// at start-up; until then (and in runs without ads) a request shows nothing and its callback runs
// at once.
class IAdsManager {
public:
    virtual ~IAdsManager() = default;
    // time: minimum seconds since the last counted interstitial (0: none). callback may be empty.
    virtual void ShowInterstitialVideo(AdType type, const std::string& showType, float time,
                                       std::function<void()> callback) = 0;

    static IAdsManager& Current();
    // nullptr brings back the default.
    static void SetCurrent(std::shared_ptr<IAdsManager> manager);
};
