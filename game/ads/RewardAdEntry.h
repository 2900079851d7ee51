#pragma once
#include "engine/core/DateTime.h"
#include "game/ads/RewardReceiver.h"
#include "game/core/AdType.h"

class IAdRewarded;

// What VormelGlobalFunc::ShowRewardAd does once the ads are installed: a request within 3 s
// (wall clock) of the last one that passed is dropped without an outcome; then a native
// advertisement ready for "rewardNative_" + the type's name is shown and always rewards when it
// closes; otherwise the ads manager's rewarded video is requested.
class RewardAdEntry {
public:
    static constexpr const char* kPlacementPrefix = "rewardNative_";

    // This entry's own gate clock, apart from the ads manager's.
    static eng::DateTime adsTime;

    static void Show(AdType type, IAdRewarded* source);
    static void ResetForTests();

private:
    static AdType _adType;
    static RewardReceiver _source;
    static int _subscription;
};
