#pragma once
#include "game/core/AdType.h"

// Receives the outcome of a rewarded advertisement: at most once per request, on the main thread.
class IAdRewarded {
public:
    virtual ~IAdRewarded() = default;
    virtual void OnAdRewarded(bool rewarded, AdType type) = 0;
};
