/*
 * Gates a reward request, then either shows a native advertisement and rewards on its NativeClose
 * message, or passes the request to AdsManager, whose own gate applies as well. The pending type,
 * receiver and subscription are static, so one native request is tracked at a time.
 */
#include "game/ads/RewardAdEntry.h"

#include <string>

#include "engine/core/Engine.h"
#include "game/ads/AdsManager.h"
#include "game/core/EMessageType.h"

AdType RewardAdEntry::_adType = AdType::ShowInts;
RewardReceiver RewardAdEntry::_source;
int RewardAdEntry::_subscription = 0;
eng::DateTime RewardAdEntry::adsTime;

void RewardAdEntry::Show(AdType type, IAdRewarded* source) {
    const eng::DateTime now = eng::Engine::Current().clock().Now();
    // A dropped request does not move the clock: after a pass at 10.0 s, 12.9 is dropped and 13.1
    // passes.
    if (now.TotalSecondsSince(adsTime) <= AdsManager::kGateSeconds) return;
    adsTime = now;
    const std::string placement = std::string(kPlacementPrefix) + AdTypeName(type);
    if (AdsManager::adMgr && AdsManager::adMgr->IsNativeReady(placement)) {
        _adType = type;
        _source = RewardReceiver(source);
        AdsManager::adMgr->ShowNative(placement, nullptr);
        eng::Messenger& messenger = eng::Engine::Current().messenger();
        // One handler at a time: a second native request before the close replaces the first.
        if (_subscription) messenger.Unsubscribe(EMessageType::NativeClose, _subscription);
        _subscription = messenger.Subscribe(EMessageType::NativeClose, [](const eng::Message&) {
            eng::Engine::Current().messenger().Unsubscribe(EMessageType::NativeClose, _subscription);
            _subscription = 0;
            // The receiver is read out before the reset and called last, so a new request made
            // from OnAdRewarded finds the state free.
            IAdRewarded* receiver = _source.get();
            _source.Reset();
            if (receiver) receiver->OnAdRewarded(true, _adType);
        });
        return;
    }
    if (AdsManager* ads = AdsManager::Find()) ads->ShowRewardAds(type, source);
}

void RewardAdEntry::ResetForTests() {
    adsTime = {};
    _adType = AdType::ShowInts;
    _source.Reset();
    _subscription = 0;
}
