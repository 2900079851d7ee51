#pragma once
#include "game/ads/AdnManager.h"

// The bridge over a mediation SDK's host class: readiness queries and show commands by name, and
// the activity's start call. The SDKs differ only in what Host names.
class HostAdBridge : public AdnManager {
public:
    struct Host {
        const char* className;
        const char* initMethod;    // the activity's method that starts the SDK
        bool tracksReadiness;      // readiness answers with a placement go to analytics as "ad_isReady"
        bool sendsAbTestDigit;     // the start call gets the last character of the A/B test's name
        const char* debugCommand;  // null: the SDK has no debug panel
    };

    explicit HostAdBridge(Host host) : _host(host) {}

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

private:
    bool Query(const char* method) const;
    void Command(const char* method) const;
    bool Tracked(bool ready, const char* adtype, const std::string& placement, bool isFinal) const;

    Host _host;
};
