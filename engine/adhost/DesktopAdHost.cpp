/*
 * Plays an ad SDK on the desktop: the game's calls come in through wrapper objects registered with
 * the Java bridge, and the answers go back as JSON messages. Init starts the loads, and a frame
 * hook runs Step, which finishes the loads that are due, refreshes the ad panel and keeps the
 * banner's covered area current. A show uses up the loaded ad; End then reports how it went and
 * starts the next load. The two hosts, one for each wrapper class, are globals made on first use.
 */
#include "engine/adhost/DesktopAdHost.h"

#include <nlohmann/json.hpp>

#include <sstream>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostClass.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

// The notification kinds the game reads.
enum Kind {
    // These numbers go out as "type" in each message, so changing one changes what the game
    // receives.
    kInit = 0,
    kLoad = 1,
    kLoadSuccess = 2,
    kLoadFail = 3,
    kShow = 5,
    kHide = 6,
    kClick = 7,
    kReward = 8,
    kRevenue = 10
};

std::unique_ptr<DesktopAdHost> g_admob;
std::unique_ptr<DesktopAdHost> g_max;

DesktopAdHost& Max() {
    if (!g_max) g_max = std::make_unique<DesktopAdHost>("max");
    return *g_max;
}

double Setting(const std::string& key, double fallback) { return Settings::GetDouble("ads." + key, fallback); }

// Like the SDKs, a failed load waits at least a second before it tries again: a zero delay with no
// fill would report a failure every frame.
constexpr double kShortestRetrySeconds = 1.0;

double RetryDelay() {
    const double seconds = Setting("retry_delay_s", 10.0);
    // A setting of 0.2 gives 1 and 10 stays 10; NaN fails the comparison and gives 1 as well.
    return seconds >= kShortestRetrySeconds ? seconds : kShortestRetrySeconds;
}

// In the banner canvas's units.
float BannerHeight() { return static_cast<float>(Setting("banner_height", 120.0)); }

const char* DisplayName(const std::string& kind) {
    if (kind == "nativeAd") return "Native";
    if (kind == "interstitialAd") return "Interstitial";
    if (kind == "rewardAd") return "Rewarded";
    if (kind == "openAd") return "App open";
    return "Banner";
}

// Splits the faults in two groups for TakeFault: NoFill waits for a load, the others for a show.
bool IsShowFault(AdFault fault) { return fault != AdFault::NoFill; }

// The wrapper's object, with the method names the game calls.
JavaObject MakeWrapper(const std::string& className, DesktopAdHost& (*host)()) {
    // The lambdas keep the function that finds the host, not the host itself, so a wrapper the
    // game still holds works after ResetForTests has destroyed one.
    auto wrapper = std::make_shared<HostObject>(className);
    const std::pair<const char*, const char*> queries[] = {{"isAvailableNative", "nativeAd"},
                                                           {"isAvailableInter", "interstitialAd"},
                                                           {"isAvailableReward", "rewardAd"},
                                                           {"isAvailableOpen", "openAd"}};
    // kind points to a string literal, so the pointer copied into the lambda outlives this array.
    for (const auto& [method, kind] : queries)
        wrapper->AddMethod(method, [host, kind](const JavaArgs&) -> JavaValue { return host().IsAvailable(kind); });
    const std::pair<const char*, const char*> shows[] = {{"showNativeAd", "nativeAd"},
                                                         {"showInterAd", "interstitialAd"},
                                                         {"showRewardAd", "rewardAd"},
                                                         {"showOpenAd", "openAd"}};
    for (const auto& [method, kind] : shows)
        wrapper->AddMethod(method, [host, kind](const JavaArgs&) -> JavaValue {
            host().Show(kind);
            return {};
        });
    wrapper->AddMethod("showBannerAd", [host](const JavaArgs&) -> JavaValue {
        host().ShowBanner();
        return {};
    });
    wrapper->AddMethod("hideBannerAd", [host](const JavaArgs&) -> JavaValue {
        host().HideBanner();
        return {};
    });
    wrapper->AddMethod("showDebug", [](const JavaArgs&) -> JavaValue { return {}; });
    return JavaObject(wrapper);
}

HostClass WrapperClass(const std::string& className, DesktopAdHost& (*host)()) {
    // The wrapper is made once and captured, so each call of Inst returns the same object.
    JavaObject wrapper = MakeWrapper(className, host);
    HostClass wrapperClass(className);
    wrapperClass.AddStaticMethod("Inst", [wrapper](const JavaArgs&) -> JavaValue { return wrapper; });
    return wrapperClass;
}

}  // namespace

void DesktopAdHost::Install() {
    JavaBridge::RegisterClass(WrapperClass(kAdmobClass, &DesktopAdHost::Admob));
    JavaBridge::RegisterClass(WrapperClass(kMaxClass, &Max));
    if (auto activity = DesktopHost::Activity()) {
        activity->AddMethod("InitAdmob", [](const JavaArgs&) -> JavaValue {
            Admob().Init();
            return {};
        });
        activity->AddMethod("InitMax", [](const JavaArgs&) -> JavaValue {
            Max().Init();
            return {};
        });
    }
}

DesktopAdHost& DesktopAdHost::Admob() {
    if (!g_admob) g_admob = std::make_unique<DesktopAdHost>("admob");
    return *g_admob;
}

void DesktopAdHost::ResetForTests() {
    g_admob.reset();
    g_max.reset();
}

// The result tells whether the words were understood, not whether they did anything: "close" with
// no ad on screen still returns true. Words after the second are ignored.
bool DesktopAdHost::Command(const std::string& words, std::string* error) {
    std::istringstream in(words);
    std::string verb, argument;
    in >> verb >> argument;
    DesktopAdHost& host = Admob();
    if (verb == "next") {
        if (auto fault = ParseAdFault(argument)) {
            host.QueueFault(*fault);
            return true;
        }
        if (error) *error = "unknown ad fault '" + argument + "'";
        return false;
    }
    if (verb == "close") host.Close();
    else if (verb == "skip") host.Skip();
    else if (verb == "click") host.Click();
    else {
        if (error) *error = "unknown ads command '" + verb + "'";
        return false;
    }
    return true;
}

// With a fixed seed the draws that decide the fills repeat from run to run.
DesktopAdHost::DesktopAdHost(std::string platform)
    : _platform(std::move(platform)), _random(static_cast<unsigned>(Settings::GetInt("ads.seed", 7))) {}

DesktopAdHost::~DesktopAdHost() {
    // The hook holds this pointer, so it must go before the host does. _engine is only compared
    // until it proves to be the current engine, as it may point to one already gone.
    if (_engine && Engine::TryCurrent() == _engine) _engine->RemoveFrameHook(_hook);
    if (_covering) SafeArea::SetCoveredBottom(0);
}

bool DesktopAdHost::loaded(const std::string& kind) const {
    auto it = _slots.find(kind);
    return it != _slots.end() && it->second.loaded;
}

double DesktopAdHost::Now() const { return _engine ? _engine->time().unscaledTime : 0.0; }

// The host keeps its own time: game time stands still while an advertisement covers the game.
void DesktopAdHost::AttachToEngine() {
    // Init, Show and ShowBanner each call this, as there may be no engine yet when the host is
    // made. A second hook on the same engine would run Step twice a frame, hence the comparison.
    Engine* current = Engine::TryCurrent();
    if (!current || current == _engine) return;
    _engine = current;
    _hook = current->AddFrameHook(FramePhase::HostMessages, [this] { Step(); });
}

void DesktopAdHost::Init() {
    // Attached before the loads start, because their due times come from Now(), which is 0 without
    // an engine. It also comes before the check below, so a repeated Init can still pick up a new
    // engine.
    AttachToEngine();
    if (_initialised) return;
    _initialised = true;
    Log::Info("desktop ad host (" + _platform + "): initialised");
    Send(kInit, "");
    for (const char* kind : kKinds) StartLoad(kind);
}

void DesktopAdHost::StartLoad(const std::string& kind) {
    Slot& slot = _slots[kind];
    slot.loaded = false;
    slot.loadDue = Now() + Setting("load_delay_s", 2.0);
    Send(kLoad, kind);
}

void DesktopAdHost::FinishLoad(const std::string& kind) {
    Slot& slot = _slots[kind];
    // Cleared first so that Step does not finish the same load again next frame; a failure sets a
    // new time below.
    slot.loadDue.reset();
    // A rate set for the kind itself wins over the general fill_rate. The draw is in [0, 1), so a
    // rate of 1 always fills and 0 never does.
    const double fill = Settings::GetDouble("ads.fill." + kind, Setting("fill_rate", 1.0));
    const bool filled = std::uniform_real_distribution<double>(0, 1)(_random) < fill;
    // The fault is taken only when the draw would have filled, so a load that fails by chance
    // leaves it queued for the next one.
    if (filled && !TakeFault(AdFault::NoFill)) {
        slot.loaded = true;
        Send(kLoadSuccess, kind);
        if (kind == "bannerAd" && _bannerWanted) ShowBanner();
    } else {
        Send(kLoadFail, kind, "No fill.");
        slot.loadDue = Now() + RetryDelay();
    }
}

std::optional<AdFault> DesktopAdHost::TakeFault(AdFault wanted) {
    for (auto it = _faults.begin(); it != _faults.end(); ++it) {
        // For a show, wanted only picks the group: the oldest show fault of whatever sort is
        // taken. With NoFill and HideTwice queued, a show gets HideTwice and NoFill stays for a
        // load.
        if (wanted == AdFault::NoFill ? *it == AdFault::NoFill : IsShowFault(*it)) {
            const AdFault fault = *it;
            _faults.erase(it);
            return fault;
        }
    }
    return std::nullopt;
}

void DesktopAdHost::Show(const std::string& kind) {
    AttachToEngine();
    if (!_showing.empty() || !loaded(kind)) {
        Log::Warning("desktop ad host: no " + kind + " to show");
        return;
    }
    // The ad is used up now, so IsAvailable says no until the load that End starts has succeeded.
    _slots[kind].loaded = false;
    _showing = kind;
    _shownAt = Now();
    _showFault = TakeFault(AdFault::Malformed);
    Send(kShow, kind);
    // This text takes the place of the revenue message and breaks off inside a string, so it does
    // not parse as JSON.
    if (_showFault == AdFault::Malformed)
        JavaBridge::SendToGame("SdkCallback", "OnMsgCallback", R"({"type":10,"adType":"rewa)");
    else Send(kRevenue, kind);
    // The panel's buttons run the same Close, Skip and Click as the script commands, so the close
    // delay holds for both.
    _panel.Open(kind == "rewardAd" ? "Rewarded video" : "Sponsored",
                {.close = [this] { Close(); }, .skip = [this] { Skip(); }, .click = [this] { Click(); }});
}

void DesktopAdHost::Close() {
    if (_showing.empty()) return;
    const double shown = Now() - _shownAt;
    if (shown < Setting("close_after_s", 5.0)) return;  // Close is not offered yet
    // With the defaults, Close at 4 s does nothing, at 8 s it ends a rewarded video without its
    // reward, and at 15 s or later the video counts as watched.
    End(shown >= Setting("video_s", 15.0));
}

void DesktopAdHost::Skip() {
    if (!_showing.empty()) End(false);
}

// A click leaves the ad on screen; it is reported even when no offer address is set to open.
void DesktopAdHost::Click() {
    if (_showing.empty()) return;
    Send(kClick, _showing);
    const std::string offer = Settings::GetString("ads.offer_url", "");
    if (!offer.empty()) Device::OpenURL(offer);
}

void DesktopAdHost::End(bool watchedToEnd) {
    // The kind and the fault are copied out and the members cleared before any message goes, so by
    // then the host already counts as showing nothing.
    const std::string kind = _showing;
    _showing.clear();
    _panel.Close();
    const std::optional<AdFault> fault = _showFault;
    _showFault.reset();
    // An empty optional differs from every fault, so a show without one passes these tests.
    // Normally the reward goes out before the hide; RewardAfterHide swaps the two.
    const bool reward = kind == "rewardAd" && watchedToEnd && fault != AdFault::RewardMissing;
    if (reward && fault != AdFault::RewardAfterHide) Send(kReward, kind);
    if (fault != AdFault::HideNever) Send(kHide, kind);
    if (fault == AdFault::HideTwice) Send(kHide, kind);
    if (reward && fault == AdFault::RewardAfterHide) Send(kReward, kind);
    // The next load starts even when HideNever kept the hide from the game.
    StartLoad(kind);
}

void DesktopAdHost::ShowBanner() {
    AttachToEngine();
    Log::Info("desktop ad host (" + _platform + "): showBannerAd");
    // Like the SDKs, a banner asked for before it has loaded shows once it has.
    _bannerWanted = true;
    if (_banner || !loaded("bannerAd")) return;
    GameObject* strip = GameObject::Create("AdBanner");
    strip->DontDestroyOnLoad();
    strip->AddComponent<CanvasScaler>();
    strip->AddComponent<Canvas>()->sortingOrder = 900;
    GameObject* bar = GameObject::Create("Strip", strip);
    // Anchored to both bottom corners, so the zero width in sizeDelta means the full width of the
    // canvas.
    RectTransform& rt = bar->rectTransform();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.pivot = {0.5f, 0};
    const float height = BannerHeight();
    rt.sizeDelta = {0, height};
    // The house banner offers nothing to press.
    auto* back = bar->AddComponent<ui::Image>();
    back->color = {0.09f, 0.07f, 0.16f, 0.92f};
    back->raycastTarget = false;
    GameObject* icon = GameObject::Create("Icon", bar);
    RectTransform& iconRt = icon->rectTransform();
    iconRt.anchorMin = iconRt.anchorMax = {0, 0.5f};
    iconRt.pivot = {0, 0.5f};
    iconRt.anchoredPosition = {16, 0};
    // A square with 10 units free above and below: a height of 120 gives an icon of 100.
    iconRt.sizeDelta = {height - 20, height - 20};
    auto* picture = icon->AddComponent<ui::Image>();
    picture->spriteRef.atlas = Settings::GetString("ads.house_atlas", "");
    picture->spriteRef.name = Settings::GetString("ads.banner_picture", "");
    picture->raycastTarget = false;
    GameObject* caption = GameObject::Create("Text", bar);
    RectTransform& textRt = caption->rectTransform();
    textRt.anchorMin = {0, 0};
    textRt.anchorMax = {1, 1};
    // At a height of 120 and with a centred pivot, the text starts at 150, past the icon's end at
    // 116, and stops 10 short of the right edge.
    textRt.sizeDelta = {-(height + 40), 0};
    textRt.anchoredPosition = {(height + 20) / 2, 0};
    auto* text = caption->AddComponent<Text>();
    text->text = Settings::GetString("ads.house_text", "");
    text->fontSize = 38;
    text->alignment = TextAnchor::MiddleLeft;
    text->raycastTarget = false;
    _banner = strip;
    CoverBottom();
    // Reached only when a strip is made, so asking again while it shows reports no more revenue.
    Send(kRevenue, "bannerAd");
}

void DesktopAdHost::HideBanner() {
    // Also calls off a banner that is still loading. The slot stays loaded, so a later ShowBanner
    // can show the strip without a new load.
    _bannerWanted = false;
    if (_banner) Destroy(_banner.get());
    // Dropping the reference here lets CoverBottom see at once that the strip is gone.
    _banner.Reset();
    CoverBottom();
}

// In screen pixels, so it is worked out again each frame: the strip's canvas scales with the screen.
void DesktopAdHost::CoverBottom() {
    GameObject* strip = _banner.get();
    // Both hosts write the same safe area value. One that has no strip and covered nothing must
    // leave it alone, or its Step would wipe out the other's banner each frame; one whose strip
    // has just gone writes 0 once.
    if (!strip && !_covering) return;
    _covering = strip != nullptr;
    const Canvas* canvas = strip ? strip->GetComponent<Canvas>() : nullptr;
    SafeArea::SetCoveredBottom(canvas ? BannerHeight() * canvas->scaleFactor() : 0);
}

void DesktopAdHost::Step() {
    CoverBottom();
    const double now = Now();
    for (const char* kind : kKinds) {
        Slot& slot = _slots[kind];
        // A failed load is due again at least a second later, so it cannot come round twice in one
        // frame.
        if (slot.loadDue && now >= *slot.loadDue) FinishLoad(kind);
    }
    if (_showing.empty()) return;
    const double shown = now - _shownAt;
    const double closeAfter = Setting("close_after_s", 5.0);
    // For a rewarded video the countdown runs to its end, so by default Close appears with 10 s
    // left; for other kinds it runs to the moment Close is offered.
    const double video = _showing == "rewardAd" ? Setting("video_s", 15.0) : closeAfter;
    _panel.Refresh(video - shown, shown >= closeAfter);
    // Headless nobody presses Close: the ad ends by itself.
    const double selfClose = Setting("headless_close_s", 16.0);
    // The default of 16 s lies past the 15 s video, so a headless rewarded ad earns its reward; a
    // setting of 10 would end it without one, and 0 or less turns this off.
    if (_engine && !_engine->renderEnabled() && selfClose > 0 && shown >= selfClose) End(shown >= video);
}

std::string DesktopAdHost::Message(int type, const std::string& kind, const std::string& error) const {
    // A list made only of pairs that start with a string becomes a JSON object. The init message
    // has no kind, so it goes without the unit, name and network fields.
    nlohmann::json m{{"type", type}, {"adType", kind}, {"adPlatform", _platform}, {"placement", ""}};
    if (!kind.empty()) {
        m["adUnitId"] = Settings::GetString("ads.units." + kind, "");
        m["displayName"] = DisplayName(kind);
        m["adNetwork"] = Settings::GetString("ads.network", "house");
    }
    if (type == kRevenue) {
        m["revenue"] = Setting("revenue", 0.0);
        m["revenueMicros"] = Settings::GetInt("ads.revenue_micros", 0);
    }
    if (!error.empty()) m["adError"] = error;
    return m.dump();
}

void DesktopAdHost::Send(int type, const std::string& kind, const std::string& error) const {
    JavaBridge::SendToGame("SdkCallback", "OnMsgCallback", Message(type, kind, error));
}

}  // namespace eng
