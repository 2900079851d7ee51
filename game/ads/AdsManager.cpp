/*
 * Decides whether an advertisement request reaches the host, and carries the host's reports back
 * to whoever asked. A request passes the pacing checks, then a readiness query on adMgr, then a
 * show call. Install hooks up the callers, but adMgr stays null until Init runs, so both calls are
 * needed before anything can be shown. The event methods form the return path: they track
 * analytics and settle the rewarded outcome through source. pauseOnOther and _ownHideTime tie the
 * shows to the focus handler, so that coming back from our own advertisement does not trigger an
 * open one.
 */
#include "game/ads/AdsManager.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/ads/ADBreakUtil.h"
#include "game/ads/AdmobManager.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/RewardAdEntry.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/core/GameData.h"
#include "game/core/GameLog.h"
#include "game/core/IAdsManager.h"
#include "game/core/VormelANRHandler.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/ui/TipWindow.h"

bool AdsManager::pauseOnOther = false;
bool AdsManager::canShowOpenAdOnStart = false;
std::shared_ptr<AdnManager> AdsManager::adMgr;
std::function<void()> AdsManager::onOpenLoadSucceed;
eng::Ref<AdsManager> AdsManager::s_instance;

namespace {

std::string ManagerBool(bool value) { return value ? "True" : "False"; }

// How the screens below reach the manager; with no manager an interstitial finishes at once.
class InstalledAdsManager : public IAdsManager {
public:
    void ShowInterstitialVideo(AdType type, const std::string& showType, float time,
                               std::function<void()> callback) override {
        if (AdsManager* ads = AdsManager::Find()) ads->ShowInterstitialVideo(type, showType, time, std::move(callback));
        else if (callback) callback();
    }
};

}  // namespace

AdsManager* AdsManager::Find() {
    // A miss is not remembered, so each call searches the scene again until a manager exists.
    if (!s_instance)
        if (auto* engine = eng::Engine::TryCurrent()) s_instance = engine->scene().FindObjectOfType<AdsManager>(true);
    return s_instance.get();
}

AdsManager& AdsManager::Instance() {
    if (AdsManager* live = Find()) return *live;
    eng::GameObject* object = eng::GameObject::Create("AdsManager");
    object->DontDestroyOnLoad();
    s_instance = object->AddComponent<AdsManager>();
    return *s_instance;
}

void AdsManager::Install() {
    Instance();
    // Before the first native open advertisement, whose show is queued here.
    AdsEventExecutor::Initialize();
    IAdsManager::SetCurrent(std::make_shared<InstalledAdsManager>());
    VormelGlobalFunc::SetRewardAdHandler(&RewardAdEntry::Show);
}

void AdsManager::Awake() {
    // The first manager to wake stays the current one; a later one does not replace it, and
    // OnDestroy clears the reference only for the manager it points to.
    if (!s_instance) s_instance = this;
    VormelANRHandler::Instance().GetMemory();
}

void AdsManager::OnDestroy() {
    if (s_instance.get() == this) s_instance.Reset();
}

eng::DateTime AdsManager::Now() { return eng::Engine::Current().clock().Now(); }

bool AdsManager::PassGate(eng::DateTime& since) {
    const eng::DateTime now = Now();
    if (now.TotalSecondsSince(since) <= kGateSeconds) return false;
    since = now;
    return true;
}

void AdsManager::Init() {
    adMgr = std::make_shared<AdmobManager>();
    adMgr->Initialize();
}

void AdsManager::Update() {
    // Counting starts only once a first interstitial request has cleared _firstOpenInt.
    if (!_firstOpenInt) _lastShowInterstitialTime += eng::Time::deltaTime();
}

// Each path that shows nothing runs the callback at once, so the caller's flow goes on; a path
// that shows hands it to adMgr instead.
void AdsManager::ShowInterstitialVideo(AdType type, const std::string& showType, float time, Action callback) {
    // Holds the callback by reference, so it may only be used before the callback is moved into a
    // show call.
    auto finish = [&callback] {
        if (callback) callback();
    };
    // A time of 0 skips the interval and leaves the counter running. With time 60, the first
    // request passes whatever the counter says; a later one at 45 s finishes at once and the
    // counter keeps growing, while one at 60 s passes and resets it. The reset comes before the
    // readiness checks, so a request that finds no advertisement still starts a new interval.
    if (time != 0) {
        if (!_firstOpenInt && _lastShowInterstitialTime < time) {
            finish();
            return;
        }
        _lastShowInterstitialTime = 0;
    }
    _firstOpenInt = false;
    if (!adMgr) {
        finish();
        return;
    }
    // A ready native advertisement takes precedence and bypasses the 3-second gate, leaving
    // adsTime and interType as they were.
    if (adMgr->IsNativeReady(showType)) {
        adMgr->ShowNative(showType, std::move(callback));
        return;
    }
    eng::Log::Info(fmt::format("[AdManager] ShowInterstitialVideo time {0}", Now().TotalSecondsSince(adsTime)));
    interType = type;
    // adsTime is shared with rewarded videos, so a recent rewarded request also holds back an
    // interstitial. A pass is used up even when no interstitial turns out to be ready.
    if (!PassGate(adsTime)) {
        finish();
        return;
    }
    AnalyticDataHelper::Track("ad_inter_shouldshow", {{"type", showType}});
    if (!adMgr->IsInterstitialAdReady(showType)) {
        finish();
        return;
    }
    eng::Log::Info("展示插屏Interstitial");
    // Set before the show, since the advertisement may take focus as soon as it opens.
    pauseOnOther = true;
    adMgr->ShowInter(showType, std::move(callback));
}

// A request refused by the gate ends here without telling src.
void AdsManager::ShowRewardAds(AdType type, IAdRewarded* src) {
    if (!PassGate(adsTime)) return;
    ShowRewardAds(type, src, true);
}

// Stores the receiver and type first, because both the waiting routine and the later host events
// read them from the members. With wait set, a video that is not ready is polled for; without it,
// the receiver gets false immediately and a tip appears.
void AdsManager::ShowRewardAds(AdType type, IAdRewarded* src, bool wait) {
    source = RewardReceiver(src);
    rewardType = type;
    if (adMgr && adMgr->IsRewardReady(AdTypeName(type))) {
        isRewarded = false;
        AnalyticDataHelper::Track(EventName::ad_reward_shouldshow, {{"type", std::string(AdTypeName(type))}});
        pauseOnOther = true;
        adMgr->ShowReward(AdTypeName(type));
    } else if (wait) {
        StartCoroutine(WatingRewardedVideo());
    } else {
        if (src) src->OnAdRewarded(false, type);
        TipWindow::Instance().Show("Ads not ready");
    }
}

// Checks once per frame until a video is ready or 3 s of accumulated frame time have passed. The
// final call passes wait as false, so it either shows or reports failure and cannot start another
// wait. source.get() gives null if the receiving screen has been destroyed meanwhile.
eng::Routine AdsManager::WatingRewardedVideo() {
    float timer = 0;
    while (true) {
        if (timer >= kRewardWaitSeconds || (adMgr && adMgr->IsRewardReady(""))) {
            ShowRewardAds(rewardType, source.get(), false);
            co_return;
        }
        co_await eng::NextFrame();
        timer += eng::Time::deltaTime();
    }
}

void AdsManager::ShowBanner() {
    if (!allowBanner) return;
    // Records the wish even while adMgr is null; the focus handler uses it to show the banner
    // again on return.
    IsBannerShow = true;
    if (adMgr) adMgr->ShowBanner();
}

void AdsManager::HideBanner() {
    if (!allowBanner) return;
    if (adMgr) adMgr->HideBanner();
    IsBannerShow = false;
}

void AdsManager::ShowOpenAd() {
    eng::Log::Info("[AdManager]showOpen");
    if (!adMgr) return;
    if (adMgr->IsNativeReady("openNative")) {
        eng::Log::Info("[AdManager]ShowOpenNativeAd");
        // The show is passed through the queue so that it runs from a frame update. adMgr is
        // static and is tested again because the action runs later than the readiness check.
        ADBreakUtil::Instance().Show([] {
            AdsEventExecutor::ExecuteInUpdate([] {
                if (adMgr) adMgr->ShowNative("openNative", nullptr);
            });
        });
        return;
    }
    eng::Log::Info("[AdManager]needShowOpenAd");
    if (!adMgr->IsOpenReady()) return;
    pauseOnOther = true;
    adMgr->ShowOpen();
    eng::Log::Info("[AdManager]ShowOpenAd");
}

void AdsManager::InterstitialAdShowEvent() {
    GameLog::Debug("[AdManager] InterstitialAdShowEvent");
    AnalyticDataHelper::Track(EventName::ad_inter_show_success, {{"type", interType}});
    AnalyticHelper::TrackEvent("adi_show_success", {{"type", interType}});
}

void AdsManager::InterstitialAdClickedEvent() { GameLog::Debug("[AdManager] InterstitialAdClickedEvent"); }

void AdsManager::InterstitialAdClosedEvent() { GameLog::Debug("[AdManager] InterstitialAdClosedEvent"); }

void AdsManager::InterstitialAdLoadFailedEvent(const std::string& error) {
    GameLog::Debug("[AdManager] InterstitialAdLoadFailedEvent");
    AnalyticDataHelper::Track(EventName::ad_inter_request_fail, {{"errorMessage", error}});
}

void AdsManager::RewardedAdDisplayedEvent() {
    GameLog::Debug("[AdManager] RewardedAdDisplayedEvent");
    AnalyticDataHelper::Track(EventName::ad_reward_show_success, {{"type", rewardType}});
    AnalyticHelper::TrackEvent("adv_show_success", {{"type", rewardType}});
}

void AdsManager::RewardedVideoClickedEvent() {
    GameLog::Debug("[AdManager] RewardedVideoClickedEvent");
    AnalyticDataHelper::Track(EventName::ad_reward_click, {{"type", rewardType}});
}

void AdsManager::RewardedVideoAdRewardedEvent(bool reward) {
    GameLog::Debug("[AdManager] RewardedVideoAdRewardedEvent");
    // Kept after the receiver is told, so that the close event reports the right isFinish value.
    isRewarded = reward;
    if (IAdRewarded* receiver = source.get()) {
        // Cleared before the call, so the close event cannot deliver a second outcome and a
        // request made inside OnAdRewarded keeps its own receiver.
        source.Reset();
        receiver->OnAdRewarded(reward, rewardType);
    }
    if (isRewarded) AnalyticDataHelper::Track(EventName::ad_reward_given, {{"type", rewardType}});
}

// Delivers the outcome only if no reward report did so before. The time is measured from the last
// gate pass in adsTime: with a pass at 100 s and no report, closing at 112 s rewards and closing
// at 108 s does not.
void AdsManager::RewardedVideoAdClosedEvent() {
    eng::Log::Info("[AdManager] RewardedVideoAdClosedEvent " + ManagerBool(isRewarded));
    // A video that stayed open long enough earns its reward even without the host's report.
    if (!isRewarded && Now().TotalSecondsSince(adsTime) > kRewardSeconds) isRewarded = true;
    if (IAdRewarded* receiver = source.get()) {
        source.Reset();
        receiver->OnAdRewarded(isRewarded, rewardType);
    }
    AnalyticDataHelper::Track(EventName::ad_reward_close, {{"isFinish", isRewarded}});
}

// Only tracks the error. A failed load leaves source in place, whereas a failed show settles it
// with false.
void AdsManager::RewardedVideoAdFailedEvent(const std::string& error) {
    GameLog::Debug("[AdManager] RewardedVideoAdFailedEvent" + error);
    AnalyticDataHelper::Track(EventName::ad_reward_request_fail, {{"errorMessage", error}});
}

void AdsManager::RewardedVideoAdShowFailedEvent(const std::string& error) {
    GameLog::Debug("[AdManager] RewardedVideoAdShowFailedEvent" + error);
    if (IAdRewarded* receiver = source.get()) {
        source.Reset();
        receiver->OnAdRewarded(false, rewardType);
    }
}

void AdsManager::OnRewardedVideoExpiredEvent() { GameLog::Debug("[AdManager] OnRewardedVideoExpiredEvent"); }
void AdsManager::RewardedVideoAdSkipped() { GameLog::Debug("[AdManager] RewardedVideoAdSkipped"); }
void AdsManager::RewardedVideoAdEndedEvent() { GameLog::Debug("[AdManager] RewardedVideoAdEndedEvent"); }

void AdsManager::OnAppOpenAdLoadedEvent() {
    if (canShowOpenAdOnStart) {
        // The flag is cleared after one attempt, so later loads do not open an advertisement by
        // themselves.
        ShowOpenAd();
        canShowOpenAdOnStart = false;
    }
    if (onOpenLoadSucceed) onOpenLoadSucceed();
}

void AdsManager::OnOwnAdHidden() { _ownHideTime = Now(); }

// A hide report may come just before focus returns from our own advertisement; that return is ours too.
bool AdsManager::OwnFocusChange() const {
    if (pauseOnOther) return true;
    // With the default grace of 2 s and a hide at 10.0, focus at 11.5 counts as ours and focus at
    // 12.5 does not.
    if (!_ownHideTime) return false;
    const double grace = eng::Settings::GetDouble("ads.own_focus_grace_s", kDefaultOwnFocusGraceSeconds);
    return Now().TotalSecondsSince(*_ownHideTime) <= grace;
}

void AdsManager::OnApplicationFocus(bool focus) {
    GameLog::Debug("[AdManager] OnApplicationFocus " + ManagerBool(focus));
    eng::Log::Info("[AdManager] OnApplicationFocus " + ManagerBool(focus) +
                   "   & pauseOnOther :" + ManagerBool(pauseOnOther));
    // Only a return from outside our own advertisements asks for an open one; the banner below is
    // restored on either kind of return.
    if (focus && !OwnFocusChange()) {
        GameLog::Debug("ShowOpenAd Done ");
        ShowOpenAd();
    }
    if (!focus) {
        GameData::ForcusTime = Now();
    } else if (IsBannerShow && adMgr) {
        adMgr->ShowBanner();
    }
}

void AdsManager::OnApplicationPause(bool paused) {
    eng::Log::Info("[AdManager] OnApplicationPause " + ManagerBool(paused));
}

void AdsManager::ResetForTests() {
    s_instance.Reset();
    pauseOnOther = false;
    canShowOpenAdOnStart = false;
    adMgr.reset();
    onOpenLoadSucceed = nullptr;
}
