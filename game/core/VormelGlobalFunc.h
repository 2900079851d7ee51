#pragma once
#include <functional>
#include <string>

#include "game/core/AdType.h"

class IAdRewarded;

// Global helpers: the install facts the host activity knows, the device's locale country, and the
// store, privacy and terms links. A host call that fails logs why and answers its fallback.
class VormelGlobalFunc {
public:
    // false when the host cannot tell.
    static bool GetFirstInstall();
    // false when the host cannot tell.
    static bool GetIsOrganic();
    // "" when the host cannot tell.
    static std::string getInstallReferrer();
    // The locale's country code as the host gives it; "00" when the host cannot tell.
    static std::string GetCountryCode();

    // Opens the app's details page in the store: the store's address, "/store/apps/details?id=" and the
    // package id. Nothing happens while either is not configured.
    static void RateUs();
    static void Privacy();
    static void TermOfService();

    // The entry of every rewarded request from the screens; source hears the outcome once.
    static void ShowRewardAd(AdType type, IAdRewarded* source);
    // Installed by the ads layer, which sits above the screens; nullptr brings back the default,
    // which answers "not rewarded" at once.
    using RewardAdHandler = std::function<void(AdType type, IAdRewarded* source)>;
    static void SetRewardAdHandler(RewardAdHandler handler);
};
