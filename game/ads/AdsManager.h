#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ads/AdnManager.h"
#include "game/ads/RewardReceiver.h"
#include "game/core/AdType.h"
#include "game/core/IAdRewarded.h"

// The one place the game asks for advertisements: interstitials at natural breaks (paced by an
// interval on game time and a 3-second gate on the wall clock), rewarded videos for unlocks,
// the home banner and open advertisements. It reaches the host only through adMgr.
class AdsManager : public eng::Component {
public:
    using Action = std::function<void()>;

    static constexpr double kGateSeconds = 3.0;
    static constexpr double kRewardSeconds = 10.0;
    static constexpr float kRewardWaitSeconds = 3.0f;
    static constexpr double kDefaultOwnFocusGraceSeconds = 2.0;

    static bool pauseOnOther;
    static bool canShowOpenAdOnStart;
    static std::shared_ptr<AdnManager> adMgr;

    // Whether one of our advertisements covers the game: from its hand-over to the host until the
    // host reports it hidden (or the hide watchdog gives up on that report).
    static bool adOnScreen() { return pauseOnOther; }

    AdType rewardType = AdType::ShowInts;
    AdType interType = AdType::ShowInts;
    RewardReceiver source;
    eng::DateTime adsTime;
    bool allowBanner = true;
    bool isRewarded = false;
    bool IsBannerShow = false;

    // Found by type on first access and kept; made on the spot when the scene has none.
    static AdsManager& Instance();
    // The live manager, or nullptr: for the host's notifications, which must not make one.
    static AdsManager* Find();
    // Start-up: the manager's object, the main-thread queue, and the hooks the screens ask through.
    static void Install();
    // Told when the host has loaded an open advertisement; the loading screen installs it.
    static std::function<void()> onOpenLoadSucceed;

    void Init();
    void ShowInterstitialVideo(AdType type, const std::string& showType, float time, Action callback);
    void ShowRewardAds(AdType type, IAdRewarded* src);
    void ShowRewardAds(AdType type, IAdRewarded* src, bool wait);
    void ShowBanner();
    void HideBanner();
    void ShowOpenAd();

    void InterstitialAdShowEvent();
    void InterstitialAdClickedEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdLoadFailedEvent(const std::string& error);
    void RewardedAdDisplayedEvent();
    void RewardedVideoClickedEvent();
    void RewardedVideoAdRewardedEvent(bool reward);
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAdFailedEvent(const std::string& error);
    void RewardedVideoAdShowFailedEvent(const std::string& error);
    void OnRewardedVideoExpiredEvent();
    void RewardedVideoAdSkipped();
    void RewardedVideoAdEndedEvent();
    void OnAppOpenAdLoadedEvent();
    // The bridge's word that one of our advertisements was hidden, for the focus rule.
    void OnOwnAdHidden();

    float lastShowInterstitialTime() const { return _lastShowInterstitialTime; }
    bool firstOpenInt() const { return _firstOpenInt; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focus) override;
    void OnApplicationPause(bool paused) override;

    // A new process: statics back to their start values.
    static void ResetForTests();

private:
    eng::Routine WatingRewardedVideo();
    static eng::DateTime Now();
    // Passes when more than 3 s of wall clock have gone since `since`, and restarts it.
    static bool PassGate(eng::DateTime& since);
    bool OwnFocusChange() const;

    float _lastShowInterstitialTime = 0;
    bool _firstOpenInt = true;
    std::optional<eng::DateTime> _ownHideTime;

    static eng::Ref<AdsManager> s_instance;
};
