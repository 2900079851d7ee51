/*
 * Turns the host's advertisement notifications into analytics events, saved native state, and the
 * pause and resume of the game. Initialize subscribes a handler for each kind of report, and many
 * of them branch on adType and pass the event on to AdsManager. A show report stops sound and game
 * time and arms the watchdog; the hide report, or the watchdog in its place, undoes that and runs
 * the stored action. The readiness queries here answer false and most show calls do nothing, so a
 * derived SDK bridge supplies the real ones.
 */
#include "game/ads/AdnManager.h"

#include <fmt/format.h>

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "game/ads/AdHideWatchdog.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/RevenueHelper.h"
#include "game/core/EMessageType.h"
#include "game/core/GameData.h"
#include "game/core/TimeEvent.h"
#include "game/core/TimerUtil.h"

namespace {

std::string BridgeBool(bool value) { return value ? "True" : "False"; }

// The native counters and click state sent with every native event.
AnalyticProperties NativeProperties(const std::string& showType, const AdEventArgs& e) {
    // The values are read from GameData at the moment of the call, so callers that also change the
    // click state build the event first.
    return {{"type", showType},
            {"adtype", e.adType},
            {"adrevenue", e.revenue},
            {"countAll", GameData::GetNativeCnt("")},
            {"isClick", GameData::LastNativeIsClick()},
            {"lastadrevenue", GameData::LastNativeRevenue()},
            {"unitID", e.unitId},
            {"countUniq", GameData::GetNativeCnt(e.unitId)}};
}

}  // namespace

bool AdnManager::IsNativeReady(const std::string&) { return false; }
bool AdnManager::IsRewardReady(const std::string&) { return false; }
bool AdnManager::IsInterstitialAdReady(const std::string&) { return false; }
bool AdnManager::IsOpenReady() { return false; }
// Tracks the intent to show and drops the action. An override that wants this event has to call
// it, as AdmobManager does.
void AdnManager::ShowNative(const std::string& showType, Action) {
    AnalyticDataHelper::Track("ad_native_shouldshow", {{"type", showType}});
}
void AdnManager::ShowInter(const std::string&, Action) {}
void AdnManager::ShowOpen() {}
void AdnManager::ShowReward(const std::string&) {}
void AdnManager::ShowBanner() {}
void AdnManager::HideBanner() {}
void AdnManager::ShowDebug() {}
void AdnManager::Init() {}

// Meant to run once: a second call would subscribe a second set of handlers, and each report would
// then be tracked twice. The handlers capture this and their ids are not kept, so the manager has
// to outlive the events.
void AdnManager::Initialize() {
    eng::Log::Info("广告初始化");
    IsInit = true;
    SdkCallback& receiver = SdkCallback::Instance();
    AdHideWatchdog::AddTo(receiver.gameObject(), [this] {
        eng::Log::Warning(fmt::format("[AdManager] no hide report {0} s after the show; resuming the game",
                                      AdHideWatchdog::TimeoutSeconds()));
        // Stands in for OnHide without its analytics and closed events, as there is no report to
        // take their values from. Should the hide report still come later, RunCallBack finds the
        // action already taken and does not run it twice.
        ResumeAfterAd();
        RunCallBack();
    });
    SdkCallback::OnAdInitEvent.Subscribe([this](const AdEventArgs& e) { OnInit(e); });
    SdkCallback::OnAdLoadEvent.Subscribe([this](const AdEventArgs& e) { OnLoad(e); });
    SdkCallback::OnAdLoadFaildEvent.Subscribe([this](const AdEventArgs& e) { OnLoadFailed(e); });
    SdkCallback::OnAdLoadSuccessEvent.Subscribe([this](const AdEventArgs& e) { OnLoadSuccess(e); });
    SdkCallback::OnAdRevenuePaidEvent.Subscribe([this](const AdEventArgs& e) { OnRevenuePaid(e); });
    SdkCallback::OnAdHideEvent.Subscribe([this](const AdEventArgs& e) { OnHide(e); });
    SdkCallback::OnAdClickEvent.Subscribe([this](const AdEventArgs& e) { OnClick(e); });
    SdkCallback::OnAdShowEvent.Subscribe([this](const AdEventArgs& e) { OnShow(e); });
    SdkCallback::OnAdRewardGetEvent.Subscribe([this](const AdEventArgs& e) { OnReward(e); });
    // Init is virtual, so this starts the derived bridge. It is queued after the subscriptions, so
    // the handlers are in place before the SDK starts to report.
    TimerUtil::Instance().AddTimeEvent(std::make_shared<TimeEvent>(
        0.1f, [this] { Init(); }, 1, 0.0f));
}

void AdnManager::OnInit(const AdEventArgs&) { AnalyticDataHelper::Track("ad_mediation_init_success"); }

void AdnManager::OnLoad(const AdEventArgs& e) {
    // A type not listed leaves name null and sends nothing, which is the case for "openAd".
    const char* name = e.adType == "nativeAd"         ? "ad_native_request"
                       : e.adType == "interstitialAd" ? "ad_inter_request"
                       : e.adType == "rewardAd"       ? "ad_reward_request"
                                                      : nullptr;
    if (name) AnalyticDataHelper::Track(name, {{"unitID", e.unitId}});
}

void AdnManager::OnLoadFailed(const AdEventArgs& e) {
    // Native failures are not tracked here; only interstitial and reward requests have a failure
    // event.
    const char* name = e.adType == "interstitialAd" ? "ad_inter_request_fail"
                       : e.adType == "rewardAd"     ? "ad_reward_request_fail"
                                                    : nullptr;
    if (name) AnalyticDataHelper::Track(name, {{"unitID", e.unitId}, {"errorMessage", e.error}});
}

void AdnManager::OnLoadSuccess(const AdEventArgs& e) {
    eng::Log::Info("广告加载成功回调");
    if (e.adType == "nativeAd") {
        eng::Log::Info("广告nativeAD加载成功回调");
        AnalyticDataHelper::Track("ad_native_load_success", {{"adtype", e.adType},
                                                             {"adrevenue", e.revenue},
                                                             {"isClick", GameData::LastNativeIsClick()},
                                                             {"lastadrevenue", GameData::LastNativeRevenue()},
                                                             {"unitID", e.unitId}});
    } else if (e.adType == "interstitialAd") {
        AnalyticDataHelper::Track("ad_inter_request_success", {{"unitID", e.unitId}});
    } else if (e.adType == "rewardAd") {
        AnalyticDataHelper::Track("ad_reward_request_success", {{"unitID", e.unitId}});
    } else if (e.adType == "openAd") {
        // An open advertisement has no load event of its own; AdsManager is told instead, if one
        // exists at this moment.
        if (AdsManager* ads = AdsManager::Find()) ads->OnAppOpenAdLoadedEvent();
    }
}

void AdnManager::OnRevenuePaid(const AdEventArgs& e) {
    eng::Log::Info("广告价值回调");
    // A paid impression starts with no click. OnClick sets the flag, and OnHide reads it to decide
    // whether the saved click state is reset.
    _isCurClick = false;
    eng::Log::Info(fmt::format("OnAdRevenuePaidEvent上报 价值:{0}", e.revenue));
    if (RevenueHelper* revenue = RevenueHelper::Instance())
        revenue->ReportAdmobRevenue(e.revenue, e.network, e.unitId, e.adType, e.placement, e.platform);
    // Built once so that both trackers receive the same values.
    const AnalyticProperties paid{{"ad_platform", e.platform}, {"ad_format", e.adType},  {"value", e.revenue},
                                  {"ad_source", e.network},    {"ad_unit_id", e.unitId}, {"currency", "USD"}};
    AnalyticDataHelper::Track("paid_ad_impression", paid);
    AnalyticHelper::TrackEvent("paid_ad_impression", paid);
    if (e.adType == "nativeAd") {
        // Both counts are updated before the event below reads them back, so countAll and
        // countUniq take this impression into account.
        GameData::NativeCntAdd("");
        GameData::NativeCntAdd(e.unitId);
        AnalyticDataHelper::Track("ad_impression", {{"adtype", e.adType},
                                                    {"adrevenue", e.revenue},
                                                    {"countAll", GameData::GetNativeCnt("")},
                                                    {"isClick", GameData::LastNativeIsClick()},
                                                    {"adNetwork", e.network},
                                                    {"lastadrevenue", GameData::LastNativeRevenue()},
                                                    {"unitID", e.unitId},
                                                    {"countUniq", GameData::GetNativeCnt(e.unitId)},
                                                    {"placement", _showType},
                                                    {"ad_platform", e.platform},
                                                    {"revenue_1", e.revenueMicros}});
        // Saved after the event, so lastadrevenue there is the value of the native before: after
        // one paying 0.01, the next paying 0.02 sends adrevenue 0.02 and lastadrevenue 0.01.
        GameData::SetLastNativeRevenue(AnalyticProperties::TextOf(e.revenue));
    } else if (e.adType == "interstitialAd" || e.adType == "openAd" || e.adType == "rewardAd" ||
               e.adType == "bannerAd") {
        // These types share one event without the native counters and click state, and they leave
        // the last native revenue as it was.
        AnalyticDataHelper::Track("ad_impression", {{"adtype", e.adType},
                                                    {"adrevenue", e.revenue},
                                                    {"adNetwork", e.network},
                                                    {"unitID", e.unitId},
                                                    {"placement", _showType},
                                                    {"revenue_1", e.revenueMicros}});
    }
}

// Shared by the hide report and the watchdog. It sets volume and time scale to 1 and does not
// restore what they were before the show, so a slowed or muted game comes back at full speed and
// volume.
void AdnManager::ResumeAfterAd() {
    AdHideWatchdog::Disarm();
    eng::AudioListener::SetPause(false);
    eng::AudioListener::SetVolume(1);
    eng::Time::SetTimeScale(1);
    // Cleared before AdsManager hears of the hide, so OnOwnAdHidden already sees it false.
    AdsManager::pauseOnOther = false;
    if (AdsManager* ads = AdsManager::Find()) ads->OnOwnAdHidden();
    eng::Log::Info("广告关闭回调");
    eng::Log::Info(fmt::format("广告关闭设置当前Time{0}", eng::Time::timeScale()));
}

void AdnManager::RunCallBack() {
    if (_callBack) {
        // The action is taken out and the member emptied before the call. An action that starts
        // another advertisement can then store a new one without it being wiped afterwards. The
        // explicit nullptr is needed because a moved-from std::function is not guaranteed to be
        // empty.
        Action callback = std::move(_callBack);
        _callBack = nullptr;
        callback();
    }
}

void AdnManager::OnHide(const AdEventArgs& e) {
    // Comes first so that the action and the closed events below run with sound and game time
    // restored.
    ResumeAfterAd();
    eng::Log::Info("[AdManager]" + e.adType + "广告关闭回调   & pauseOnOther :" + BridgeBool(AdsManager::pauseOnOther));
    RunCallBack();
    AdsManager* ads = AdsManager::Find();
    if (e.adType == "nativeAd") {
        AnalyticDataHelper::Track("ad_native_hide", NativeProperties(_showType, e));
        eng::Engine::Current().messenger().Send(EMessageType::NativeClose);
        // Runs after the hide event, which therefore still carries the old click state. With a
        // click since the last paid impression the saved 1 stays for the next native's events.
        if (!_isCurClick) GameData::SetLastNativeIsClick(0);
    } else if (e.adType == "interstitialAd") {
        if (ads) ads->InterstitialAdClosedEvent();
    } else if (e.adType == "rewardAd") {
        if (ads) ads->RewardedVideoAdClosedEvent();
    }
}

void AdnManager::OnClick(const AdEventArgs& e) {
    eng::Log::Info("广告点击回调");
    _isCurClick = true;
    AdsManager* ads = AdsManager::Find();
    if (e.adType == "nativeAd") {
        AnalyticProperties properties = NativeProperties(_showType, e);
        properties.Set("adnetwork", e.network);
        AnalyticDataHelper::Track("ad_native_click", properties);
        // Set after the event is built, so isClick in a click event tells of the state before this
        // click.
        GameData::SetLastNativeIsClick(1);
    } else if (e.adType == "interstitialAd") {
        if (ads) ads->InterstitialAdClickedEvent();
    } else if (e.adType == "rewardAd") {
        if (ads) ads->RewardedVideoClickedEvent();
    }
}

void AdnManager::OnShow(const AdEventArgs& e) {
    eng::Log::Info("广告展示回调");
    // Pausing and arming happen before adType is looked at, so they also cover open
    // advertisements, which have no branch below.
    eng::AudioListener::SetPause(true);
    eng::Time::SetTimeScale(0);
    // Each show report moves the deadline on, counted from the latest show.
    AdHideWatchdog::Arm();
    eng::Log::Info(fmt::format("广告展示设置当前Time{0}", eng::Time::timeScale()));
    AdsManager* ads = AdsManager::Find();
    if (e.adType == "nativeAd") {
        AnalyticDataHelper::Track("ad_native_show_success", NativeProperties(_showType, e));
    } else if (e.adType == "interstitialAd") {
        if (ads) ads->InterstitialAdShowEvent();
    } else if (e.adType == "rewardAd") {
        if (ads) ads->RewardedAdDisplayedEvent();
    }
}

void AdnManager::OnReward(const AdEventArgs&) {
    eng::Log::Info("广告奖励获取回调");
    // The reward is passed on as soon as it is reported, apart from the hide report, which sends
    // its own closed event.
    if (AdsManager* ads = AdsManager::Find()) ads->RewardedVideoAdRewardedEvent(true);
}
