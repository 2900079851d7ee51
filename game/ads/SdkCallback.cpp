/*
 * Turns each JSON text from the host into an AdEventArgs and invokes the event its "type" selects,
 * within the same call. Instance makes the persistent object, Awake registers it for messages and
 * OnDestroy ends that. The events are static, so handlers can subscribe before the object exists.
 * Two pieces of state link one message to the next: the last report, used to drop a repeated hide,
 * and the last paid impression, copied into hide and click reports.
 */
#include "game/ads/SdkCallback.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "game/ads/AdmobSdkUtils.h"
#include "game/ads/AdsManager.h"
#include "game/ads/MsgType.h"
#include "game/core/GameLog.h"

AdEvent SdkCallback::OnAdInitEvent;
AdEvent SdkCallback::OnAdLoadEvent;
AdEvent SdkCallback::OnAdLoadSuccessEvent;
AdEvent SdkCallback::OnAdLoadFaildEvent;
AdEvent SdkCallback::OnAdRevenuePaidEvent;
AdEvent SdkCallback::OnAdHideEvent;
AdEvent SdkCallback::OnAdClickEvent;
AdEvent SdkCallback::OnAdShowEvent;
AdEvent SdkCallback::OnAdRewardGetEvent;
std::function<void()> SdkCallback::onAdLoaded;
eng::Ref<SdkCallback> SdkCallback::s_instance;

SdkCallback& SdkCallback::Instance() {
    if (!s_instance) {
        eng::GameObject* object = eng::GameObject::Create(kObjectName);
        object->DontDestroyOnLoad();
        s_instance = object->AddComponent<SdkCallback>();
        eng::Log::Info("Sdkcallback创建成功");
    }
    return *s_instance;
}

void SdkCallback::Awake() {
    _receiver =
        eng::JavaBridge::AddReceiver(gameObject(), kMethod, [this](const std::string& text) { OnMsgCallback(text); });
}

// The registered lambda holds a bare this, so it must not outlive the component.
void SdkCallback::OnDestroy() { eng::JavaBridge::RemoveReceiver(_receiver); }

void SdkCallback::OnMsgCallback(const std::string& jsonData) {
    if (jsonData.empty()) return;
    GameLog::Debug("SdkCallback Data" + jsonData);
    try {
        const nlohmann::json message = nlohmann::json::parse(jsonData);
        if (!message.is_object()) return;
        const nlohmann::json* m = &message;
        AdEventArgs args{
            .adType = AdmobSdkUtils::GetStringFromDictionary(m, "adType", ""),
            .revenue = AdmobSdkUtils::GetDoubleFromDictionary(m, "revenue", 0),
            .revenueMicros = AdmobSdkUtils::GetLongFromDictionary(m, "revenueMicros", 0),
            .network = AdmobSdkUtils::GetStringFromDictionary(m, "adNetwork", ""),
            .unitId = AdmobSdkUtils::GetStringFromDictionary(m, "adUnitId", ""),
            .format = AdmobSdkUtils::GetStringFromDictionary(m, "displayName", ""),
            .placement = AdmobSdkUtils::GetStringFromDictionary(m, "placement", ""),
            .error = AdmobSdkUtils::GetStringFromDictionary(m, "adError", ""),
            .platform = AdmobSdkUtils::GetStringFromDictionary(m, "adPlatform", ""),
        };
        const double type = AdmobSdkUtils::GetDoubleFromDictionary(m, "type", -1);
        // Drops a fractional kind such as 6.5. A missing type reads as -1, passes here and ends in
        // Dispatch's default case.
        if (type != static_cast<int>(type)) return;
        Dispatch(static_cast<int>(type), std::move(args));
    } catch (const std::exception&) {
        // A message the game cannot read changes nothing.
    }
}

// One hide per show counts: a host that reports the same hide again, before anything else of
// that ad and with no show asked for since, must not close it a second time.
bool SdkCallback::RepeatsTheLastHide(int type, const std::string& adType) const {
    // HostAdBridge raises pauseOnOther with each full-screen show, so a hide that follows a new
    // show passes even if nothing was reported between. With the flag down, hide, hide of one
    // adType drops the second; hide, click, hide passes both.
    return type == int(MsgType::AD_HIDE) && _lastType == type && _lastAdType == adType && !AdsManager::pauseOnOther;
}

void SdkCallback::Dispatch(int type, AdEventArgs args) {
    if (RepeatsTheLastHide(type, args.adType)) {
        eng::Log::Warning("[AdManager]" + args.adType + " hide reported again; ignored");
        return;
    }
    // Recorded before the handlers run, and for unknown kinds too, so a hide whose handler throws
    // still counts as the last report.
    _lastType = type;
    _lastAdType = args.adType;
    switch (static_cast<MsgType>(type)) {
        case MsgType::AD_INIT: OnAdInitEvent.Invoke(args); break;
        case MsgType::AD_LOAD: OnAdLoadEvent.Invoke(args); break;
        case MsgType::AD_LOAD_FAIL: OnAdLoadFaildEvent.Invoke(args); break;
        case MsgType::AD_SHOW: OnAdShowEvent.Invoke(args); break;
        case MsgType::AD_REWARD_GET: OnAdRewardGetEvent.Invoke(args); break;
        case MsgType::AD_LOAD_SUCCESS:
            // Runs ahead of the event's subscribers, whatever the adType.
            if (onAdLoaded) onAdLoaded();
            OnAdLoadSuccessEvent.Invoke(args);
            break;
        case MsgType::AD_REVENUE:
            // Handlers run before the values are stored: during this call the accessors still give
            // the previous impression, and they keep it if a handler throws.
            OnAdRevenuePaidEvent.Invoke(args);
            _adtype = args.adType;
            _adNetwork = args.network;
            _adrevenue = args.revenue;
            _revenueMicros = args.revenueMicros;
            _adUnitId = args.unitId;
            _adFormat = args.format;
            break;
        case MsgType::AD_HIDE:
        case MsgType::AD_CLICK:
            // These five replace whatever the message carried; adType, placement, error and
            // platform stay its own. The values come from the last paid impression of any adType,
            // and are zero or empty before the first.
            args.revenue = _adrevenue;
            args.revenueMicros = _revenueMicros;
            args.network = _adNetwork;
            args.unitId = _adUnitId;
            args.format = _adFormat;
            (type == int(MsgType::AD_HIDE) ? OnAdHideEvent : OnAdClickEvent).Invoke(args);
            break;
        default: break;
    }
}

void SdkCallback::ResetForTests() {
    s_instance.Reset();
    onAdLoaded = nullptr;
    // Clear leaves each event's id counter running, so an id from before the reset cannot remove a
    // handler added after it.
    for (AdEvent* e : {&OnAdInitEvent, &OnAdLoadEvent, &OnAdLoadSuccessEvent, &OnAdLoadFaildEvent,
                       &OnAdRevenuePaidEvent, &OnAdHideEvent, &OnAdClickEvent, &OnAdShowEvent, &OnAdRewardGetEvent})
        e->Clear();
}
