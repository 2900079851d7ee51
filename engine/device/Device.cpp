/*
 * Holds the device's reported properties in one process-wide state that the static accessors read
 * and write. Loading from the settings overwrites most of that state, so values set by hand before
 * a load are lost, while the last opened link and the link-opening switch survive it. Opening a
 * link checks its form, records it, and starts the external handler only while the switch is on.
 */
#include "engine/device/Device.h"

#include <array>
#include <cctype>
#include <optional>

#include "engine/device/LinkOpener.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"

namespace eng {
namespace {

// Indexed by the numeric value of SystemLanguage, so the order must match the enum entry for
// entry. A new language has to be added at the same position in both, and the array size raised.
constexpr std::array<const char*, 44> kLanguageNames = {
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Hindi",      "Unknown",
};

struct State {
    int width = 1080;
    int height = 1920;
    std::optional<Rect> safeArea;
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int memory = 4096;
    std::string version = "1.0.0";
    std::string lastUrl;
    bool opensLinks = false;
};

bool IsWebLink(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0 &&
           url.size() > scheme.size() + 3;
}

// Built on first use, so it is ready even when called during another file's static initialisation.
State& S() {
    static State state;
    return state;
}

}  // namespace

// The bounds-checked lookup throws std::out_of_range for a value outside the enum's range.
const char* SystemLanguageName(SystemLanguage language) { return kLanguageNames.at(static_cast<size_t>(language)); }

SystemLanguage SystemLanguageFromName(const std::string& text) {
    // The match is exact and case-sensitive: "English" is found, "english" ends as Unknown.
    for (size_t i = 0; i < kLanguageNames.size(); ++i)
        if (text == kLanguageNames[i]) return static_cast<SystemLanguage>(i);
    return SystemLanguage::Unknown;
}

void Device::LoadFromSettings() {
    // Screen size, memory and version fall back to their current values when the setting is
    // missing; language and reachability fall back to fixed defaults instead.
    State& s = S();
    s.width = static_cast<int>(Settings::GetInt("host.screen_width", s.width));
    s.height = static_cast<int>(Settings::GetInt("host.screen_height", s.height));
    // Drops an area set earlier, since it may not fit the newly loaded size; the whole screen
    // applies until one is set again.
    s.safeArea.reset();
    s.language = SystemLanguageFromName(Settings::GetString("host.system_language", "English"));
    // The setting is a plain yes or no, so the carrier network value can only come from
    // SetInternetReachability.
    s.reachability = Settings::GetBool("host.network_reachable", true)
                         ? NetworkReachability::ReachableViaLocalAreaNetwork
                         : NetworkReachability::NotReachable;
    s.memory = static_cast<int>(Settings::GetInt("host.total_memory_mb", s.memory));
    s.version = Settings::GetString("app.version", s.version);
}

int Device::screenWidth() { return S().width; }
int Device::screenHeight() { return S().height; }
void Device::SetScreenSize(int width, int height) {
    S().width = width;
    S().height = height;
}
Rect Device::safeArea() {
    // Worked out on each call, so without an explicit area the result follows later size changes.
    // An explicit area is returned as it was set, even after the screen size changes.
    return S().safeArea.value_or(Rect{0, 0, static_cast<float>(S().width), static_cast<float>(S().height)});
}
void Device::SetSafeArea(Rect area) { S().safeArea = area; }
SystemLanguage Device::systemLanguage() { return S().language; }
void Device::SetSystemLanguage(SystemLanguage language) { S().language = language; }
NetworkReachability Device::internetReachability() { return S().reachability; }
void Device::SetInternetReachability(NetworkReachability reachability) { S().reachability = reachability; }
int Device::systemMemorySize() { return S().memory; }
void Device::SetSystemMemorySize(int megabytes) { S().memory = megabytes; }
std::string Device::appVersion() { return S().version; }
void Device::SetAppVersion(std::string version) { S().version = std::move(version); }

void Device::OpenURL(const std::string& url) {
    if (!IsWebLink(url)) {
        Log::Warning("open url refused, not an http or https link: " + url);
        return;
    }
    // Recorded before any launch, so the link is visible to lastOpenedURL even when links are off
    // or the handler fails to start.
    S().lastUrl = url;
    Log::Info("open url: " + url);
    if (S().opensLinks) LinkOpener::Launch(Settings::GetString("host.url_handler", "xdg-open"), url);
}

void Device::ForgetOpenedURL() { S().lastUrl.clear(); }

void Device::SetOpensLinks(bool opens) { S().opensLinks = opens; }
// Refers to the stored string itself, so the text seen through it changes with the next accepted
// link or ForgetOpenedURL; copy it to keep it.
const std::string& Device::lastOpenedURL() { return S().lastUrl; }

}  // namespace eng
