#pragma once
#include "game/ads/HostAdBridge.h"

// The bridge over the host class of the first mediation SDK; its readiness queries are tracked.
class AdmobManager : public HostAdBridge {
public:
    static constexpr const char* kHostClass = "com.tonefold.admobSDK.AdmobMgr";

    AdmobManager() : HostAdBridge({kHostClass, "InitAdmob", true, true, nullptr}) {}
};
