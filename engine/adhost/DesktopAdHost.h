#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/adhost/AdFault.h"
#include "engine/adhost/AdPanel.h"
#include "engine/core/GameObject.h"

namespace eng {

class Engine;
class GameObject;

// The desktop stand-in for a mediation SDK behind a host ad wrapper class: after its init it
// reports AD_INIT and loads each kind after [ads] load_delay_s with the fill rate, tries a
// failed load again after ads.retry_delay_s (at least a second), reloads after every show, and
// reports show, revenue, click, reward and hide as JSON to "SdkCallback" in the order such SDKs
// send them. A show is the AdPanel; headless it closes itself after ads.headless_close_s unless
// a script closes it first. The banner is a strip along the bottom that the screens' safe areas
// leave free while it shows.
class DesktopAdHost {
public:
    static constexpr const char* kAdmobClass = "com.tonefold.admobSDK.AdmobMgr";
    static constexpr const char* kMaxClass = "com.tonefold.maxsdk.maxMgr";
    static constexpr const char* kKinds[] = {"nativeAd", "interstitialAd", "rewardAd", "openAd", "bannerAd"};

    // Registers both wrapper classes and adds "InitAdmob" and "InitMax" to the desktop activity.
    static void Install();
    // The first wrapper's host; the one the game uses.
    static DesktopAdHost& Admob();
    // Script lines after "ads": "next <fault>", "close", "skip", "click". False (with *error) for others.
    static bool Command(const std::string& words, std::string* error);
    static void ResetForTests();

    explicit DesktopAdHost(std::string platform);
    ~DesktopAdHost();
    DesktopAdHost(const DesktopAdHost&) = delete;
    DesktopAdHost& operator=(const DesktopAdHost&) = delete;

    bool initialised() const { return _initialised; }
    bool loaded(const std::string& kind) const;
    // The kind on screen, "" when none.
    const std::string& showing() const { return _showing; }
    bool bannerShown() const { return static_cast<bool>(_banner); }
    size_t pendingFaults() const { return _faults.size(); }

    void Init();
    bool IsAvailable(const std::string& kind) const { return loaded(kind); }
    void Show(const std::string& kind);
    void ShowBanner();
    void HideBanner();
    void QueueFault(AdFault fault) { _faults.push_back(fault); }
    void Close();
    void Skip();
    void Click();

    // Once per frame: due loads and the panel's clock.
    void Step();

private:
    struct Slot {
        bool loaded = false;
        std::optional<double> loadDue;
    };

    void StartLoad(const std::string& kind);
    void FinishLoad(const std::string& kind);
    void End(bool watchedToEnd);
    void Send(int type, const std::string& kind, const std::string& error = "") const;
    std::string Message(int type, const std::string& kind, const std::string& error) const;
    std::optional<AdFault> TakeFault(AdFault wanted);
    double Now() const;
    void AttachToEngine();
    // Tells the screens' safe areas how much of the screen the banner covers now.
    void CoverBottom();

    std::string _platform;
    bool _initialised = false;
    std::map<std::string, Slot> _slots;
    std::deque<AdFault> _faults;
    std::mt19937 _random;
    std::string _showing;
    double _shownAt = 0;
    std::optional<AdFault> _showFault;
    AdPanel _panel;
    ObjectRef _banner;
    bool _bannerWanted = false;
    bool _covering = false;  // this host's banner is what the safe areas leave free
    Engine* _engine = nullptr;
    int _hook = 0;
};

}  // namespace eng
