#pragma once
#include "game/ads/AdnManager.h"

// The bridge over the host class of the first mediation SDK; its readiness queries are tracked.
class AdmobManager : public AdnManager {
public:
    static constexpr const char* kHostClass = "com.tonefold.admobSDK.AdmobMgr";

    bool IsNativeReady(const std::string& showType) override;
    bool IsRewardReady(const std::string& showType) override;
    bool IsInterstitialAdReady(const std::string& showType) override;
    bool IsOpenReady() override;
    void ShowNative(const std::string& showType, Action callback) override;
    void ShowInter(const std::string& showType, Action callback) override;
    void ShowOpen() override;
    void ShowReward(const std::string& showType) override;
    void ShowBanner() override;
    void HideBanner() override;
    void ShowDebug() override;
    void Init() override;
};
