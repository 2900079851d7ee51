#pragma once
#include <functional>
#include <string>

#include "game/ads/AdEvent.h"

// The game's side of the host's ad wrappers: one operation per host capability. The base
// answers "not ready" and does nothing; the implementations call a host class.
class AdnManager {
public:
    using Action = std::function<void()>;

    virtual ~AdnManager() = default;

    virtual bool IsNativeReady(const std::string& showType);
    virtual bool IsRewardReady(const std::string& showType);
    virtual bool IsInterstitialAdReady(const std::string& showType);
    virtual bool IsOpenReady();
    // Tracks "ad_native_shouldshow"; implementations call it first.
    virtual void ShowNative(const std::string& showType, Action callback);
    virtual void ShowInter(const std::string& showType, Action callback);
    virtual void ShowOpen();
    virtual void ShowReward(const std::string& showType);
    virtual void ShowBanner();
    virtual void HideBanner();
    virtual void ShowDebug();
    virtual void Init();

    // Once: makes sure the receiver exists, subscribes the handlers, and starts the host 0.1 s later.
    void Initialize();

    bool IsInit = false;

protected:
    bool _isCurClick = false;
    std::string _showType;
    Action _callBack;

private:
    void OnInit(const AdEventArgs& e);
    void OnLoad(const AdEventArgs& e);
    void OnLoadFailed(const AdEventArgs& e);
    void OnLoadSuccess(const AdEventArgs& e);
    void OnRevenuePaid(const AdEventArgs& e);
    void OnHide(const AdEventArgs& e);
    void OnClick(const AdEventArgs& e);
    void OnShow(const AdEventArgs& e);
    void OnReward(const AdEventArgs& e);
    // What a hide report does for every advertisement: resume and run the continuation.
    void ResumeAfterAd();
    // Runs the continuation of the last show once, if one is pending.
    void RunCallBack();
};
