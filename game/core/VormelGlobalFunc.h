#pragma once
#include <string>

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
};
