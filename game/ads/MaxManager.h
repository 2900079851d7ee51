#pragma once
#include "game/ads/HostAdBridge.h"

// The same bridge over the second mediation SDK's host class. Nothing selects it yet.
class MaxManager : public HostAdBridge {
public:
    static constexpr const char* kHostClass = "com.tonefold.maxsdk.maxMgr";

    MaxManager() : HostAdBridge({kHostClass, "InitMax", false, false, "showDebug"}) {}
};
