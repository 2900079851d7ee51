/*
 * Bridges game code to the host activity, the configured links and the rewarded-ad handler. The
 * install queries share CallActivity, which turns a missing activity or a thrown error into the
 * caller's fallback. Rewarded requests go to the installed handler, or are answered here when
 * there is none.
 */
#include "game/core/VormelGlobalFunc.h"

#include <exception>

#include "engine/device/Device.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/core/IAdRewarded.h"

namespace {

// One overload per result type of CallActivity, so the same log line serves both.
std::string Shown(bool value) { return value ? "True" : "False"; }
const std::string& Shown(const std::string& value) { return value; }

// One no-argument call on the running activity, logged at error level also on success.
template <class R>
R CallActivity(const char* method, R fallback) {
    // The type of fallback fixes R, and with it the type asked of the host. That is why
    // getInstallReferrer passes std::string(): a plain "" would make R a const char*.
    try {
        eng::JavaObject activity = eng::JavaBridge::CurrentActivity();
        if (!activity) {
            eng::Log::Error("未获取到 MainActivity");
            return fallback;
        }
        R result = activity.Call<R>(method);
        eng::Log::Error(std::string("获取到 MainActivity ") + method + " : " + Shown(result));
        return result;
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("调用自定义方法失败：") + e.what());
        return fallback;
    }
}

}  // namespace

bool VormelGlobalFunc::GetFirstInstall() { return CallActivity("checkIsFirstInstall", false); }

bool VormelGlobalFunc::GetIsOrganic() { return CallActivity("getIsOrganic", false); }

std::string VormelGlobalFunc::getInstallReferrer() { return CallActivity("getInstallReferrer", std::string()); }

std::string VormelGlobalFunc::GetCountryCode() {
    // Asks the Java runtime and not the activity, so it does not go through CallActivity.
    try {
        return eng::JavaBridge::CallStatic<eng::JavaObject>("java.util.Locale", "getDefault")
            .Call<std::string>("getCountry");
    } catch (const std::exception&) {
        // No log: "00" itself tells the mod-list choice the country is unknown.
        return "00";
    }
}

void VormelGlobalFunc::RateUs() {
    const std::string store = eng::Settings::GetString("links.store");
    const std::string package = eng::Settings::GetString("app.package_id");
    // Both parts are needed: with either one empty the address would lead to no app page.
    if (store.empty() || package.empty()) return;
    eng::Device::OpenURL(store + "/store/apps/details?id=" + package);
}

void VormelGlobalFunc::Privacy() { eng::Device::OpenURL(eng::Settings::GetString("links.privacy")); }

void VormelGlobalFunc::TermOfService() { eng::Device::OpenURL(eng::Settings::GetString("links.terms")); }

namespace {
// A function-local static is built on first use, so a handler can be installed even during static
// initialisation.
VormelGlobalFunc::RewardAdHandler& RewardAdHandlerSlot() {
    static VormelGlobalFunc::RewardAdHandler handler;
    return handler;
}
}  // namespace

void VormelGlobalFunc::SetRewardAdHandler(RewardAdHandler handler) { RewardAdHandlerSlot() = std::move(handler); }

void VormelGlobalFunc::ShowRewardAd(AdType type, IAdRewarded* source) {
    if (!source) return;
    // An empty std::function tests false, which is how nullptr restores the default answer.
    if (const auto& handler = RewardAdHandlerSlot()) {
        handler(type, source);
        return;
    }
    eng::Log::Warning(std::string("no ads manager: rewarded ad ") + AdTypeName(type) + " not shown");
    // The answer arrives inside this call, so source must be ready for OnAdRewarded before it
    // asks.
    source->OnAdRewarded(false, type);
}
