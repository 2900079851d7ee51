#pragma once
#include <string>

#include "engine/core/Math.h"

namespace eng {

// The engine's system-language values; the game compares them by name ("English", ...).
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Hindi,
    Unknown,
};

const char* SystemLanguageName(SystemLanguage language);
// The value whose name equals text; Unknown when none does.
SystemLanguage SystemLanguageFromName(const std::string& text);

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// What the device reports about itself: screen, safe area, language, network, memory, app version.
// Read from the settings at start ([host] and [app]); tests set the values directly.
class Device {
public:
    static void LoadFromSettings();

    static int screenWidth();
    static int screenHeight();
    static void SetScreenSize(int width, int height);
    // The safe area in screen pixels (lower-left origin); the whole screen unless set.
    static Rect safeArea();
    static void SetSafeArea(Rect area);

    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage language);

    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    static int systemMemorySize();  // megabytes
    static void SetSystemMemorySize(int megabytes);

    static std::string appVersion();
    static void SetAppVersion(std::string version);

    // Links handed to the browser or store: http and https only, anything else is refused with a
    // log line. Recorded, so a headless run or a test can see them; while links open (a window
    // is up), the handler named by host.url_handler (xdg-open) opens them too.
    static void OpenURL(const std::string& url);
    static const std::string& lastOpenedURL();
    static void ForgetOpenedURL();
    static void SetOpensLinks(bool opens);
};

}  // namespace eng
