#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdEvent.h"

// Receives the host's ad notifications on the object named "SdkCallback" and splits them into
// nine events. Hide and click reports carry the values of the last paid impression; a hide that
// repeats the report just before it, with no show asked for since, is dropped.
class SdkCallback : public eng::Component {
public:
    static constexpr const char* kObjectName = "SdkCallback";
    static constexpr const char* kMethod = "OnMsgCallback";

    // Created on first use; kept across scene changes.
    static SdkCallback& Instance();

    static AdEvent OnAdInitEvent;
    static AdEvent OnAdLoadEvent;
    static AdEvent OnAdLoadSuccessEvent;
    static AdEvent OnAdLoadFaildEvent;
    static AdEvent OnAdRevenuePaidEvent;
    static AdEvent OnAdHideEvent;
    static AdEvent OnAdClickEvent;
    static AdEvent OnAdShowEvent;
    static AdEvent OnAdRewardGetEvent;

    // Told when any advertisement has loaded; the loading screen installs it.
    static std::function<void()> onAdLoaded;

    void Awake() override;
    void OnDestroy() override;
    // Malformed text and failures inside handlers drop the message.
    void OnMsgCallback(const std::string& jsonData);

    double adrevenue() const { return _adrevenue; }
    int64_t revenueMicros() const { return _revenueMicros; }
    const std::string& adNetwork() const { return _adNetwork; }
    const std::string& adUnitId() const { return _adUnitId; }

    // Forgets the instance and every subscription: a new process.
    static void ResetForTests();

private:
    void Dispatch(int type, AdEventArgs args);
    bool RepeatsTheLastHide(int type, const std::string& adType) const;

    double _adrevenue = 0;
    int64_t _revenueMicros = 0;
    std::string _adtype;
    std::string _adNetwork;
    std::string _adUnitId;
    std::string _adFormat;
    int _receiver = 0;
    // The report dispatched last.
    int _lastType = -1;
    std::string _lastAdType;

    static eng::Ref<SdkCallback> s_instance;
};
