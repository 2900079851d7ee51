#pragma once
#include "game/ads/RewardReceiver.h"
#include "game/core/AdType.h"

class IAdRewarded;

// The part of every rewarded request that needs the bridge: a native advertisement ready for
// "rewardNative_" + the type's name is shown and always rewards when it closes; otherwise the
// ads manager's rewarded video is requested. The screens' 3-second gate comes before this.
class RewardAdEntry {
public:
    static constexpr const char* kPlacementPrefix = "rewardNative_";

    static void Show(AdType type, IAdRewarded* source);
    static void ResetForTests();

private:
    static AdType _adType;
    static RewardReceiver _source;
    static int _subscription;
};
