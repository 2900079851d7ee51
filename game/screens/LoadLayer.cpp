/*
 * Drives the boot from Awake until the home screen opens. Awake hooks the ad callbacks, then
 * starts the country lookup, the catalogue work and the configuration chain; the last two meet in
 * CheckAdLayerShow, which settles the promotion step once both have set their flags. Each finished
 * step raises one counter through CheckSucceed, and Update opens the home screen when the counter
 * equals its total and the bar is full. A table or packaged catalogue that cannot be read goes to
 * ShowBootFailure instead, which leaves the counter short, so this screen stays.
 */
#include "game/screens/LoadLayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/TextUtil.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/net/BlockingFetch.h"
#include "engine/net/WebRequest.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdLayer.h"
#include "game/ads/AdsManager.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/ContentTimeouts.h"
#include "game/core/GameData.h"
#include "game/resources/ResourceManager.h"
#include "game/tables/ABTestTable.h"
#include "game/tables/AdTable.h"
#include "game/tables/AndroidDataManager.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/TableError.h"
#include "game/ui/LayerManager.h"

LoadLayer* LoadLayer::s_instance = nullptr;

namespace {

namespace fs = std::filesystem;

// The lookup's answer is outside input: anything but two letters is no country, as if the lookup
// had failed, so it never reaches the logs, the mod-list choice or analytics.
bool IsCountryCode(const std::string& code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

constexpr float kBootBarHeight = 21;
// An unknown key reads with its underscores as spaces once the texts are loaded, so the message
// is English without a translation; the screen sets it again every frame until then.
constexpr const char* kBootFailedKey = "The_game_files_could_not_be_read";

std::string FileUrl(const fs::path& file) { return "file://" + fs::absolute(file).lexically_normal().string(); }

std::optional<std::string> SearchBelow(const fs::path& root, const std::string& marker) {
    if (root.empty() || !fs::is_directory(root)) return std::nullopt;
    // Folders that may not be opened are skipped instead of ending the walk. The walk has no fixed
    // order, so with several matches it is not defined which one is returned.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() != "catalog.json") continue;
        const std::string path = it->path().string();
        if (path.find(marker) != std::string::npos) return path;
    }
    return std::nullopt;
}

}  // namespace

void LoadLayer::Awake() {
    s_instance = this;
    eng::Ref<LoadLayer> self(this);
    AdLayer::bootStepDone = [self] {
        if (self) self->CheckSucceed();
    };
    auto adLoaded = [self] {
        if (self) self->OnOpenLoadSucceed();
    };
    AdsManager::onOpenLoadSucceed = adLoaded;
    SdkCallback::onAdLoaded = adLoaded;
    StartCoroutine(LoadCountryInfo());
    InitAdd();
    AdsManager::canShowOpenAdOnStart = false;
    Initialize();
}

void LoadLayer::Start() { eng::Time::SetTargetFrameRate(60); }

// The callbacks are static and outlive this screen, so they are cleared here, and a lookup still
// in flight is aborted. s_instance is cleared only if it still points here, so a newer instance
// keeps its place.
void LoadLayer::OnDestroy() {
    if (_countryRequest && !_countryRequest->isDone()) _countryRequest->Abort();
    _countryRequest.reset();
    AdLayer::bootStepDone = nullptr;
    AdsManager::onOpenLoadSucceed = nullptr;
    SdkCallback::onAdLoaded = nullptr;
    if (s_instance == this) s_instance = nullptr;
}

void LoadLayer::CheckSucceed() {
    // A step must be counted once. Update compares the counter with the total for equality, so a
    // fourth call before it looks would give 4 against 3 and the home screen would not open. The
    // third call also fills the bar at once, however little of the 12 s has passed.
    ++_curSucceed;
    if (_curSucceed == _totalSucceed) curProgress = 100;
}

void LoadLayer::OnOpenLoadSucceed() {
    if (_curSucceed == _totalSucceed) curProgress = 100;
}

// --- configuration chain ---

void LoadLayer::Initialize() {
    GameData::SetIsNewUserTag();
    eng::Ref<LoadLayer> self(this);
    // Each stage starts in the callback of the one before. BeginInit calls back whatever the
    // outcome, so a failed version check still leads on to the tables. The innermost callback is
    // the one that touches this screen, so it is the one that checks self.
    ResourceManager::Instance().BeginInit([self] {
        ResourceManager::Instance().LoadAllConfig([self] {
            ABTestTable::InstallHook();
            AndroidDataManager::Instance().InitInstallType([self] {
                if (self) self->OnConfigLoaded();
            });
        });
    });
}

void LoadLayer::OnConfigLoaded() {
    // The flag must be set before CheckAdLayerShow tests it: if the catalogue is already done,
    // this is the call that settles the promotion step. When a table read throws, the function
    // returns without counting its step or starting the ads.
    mConfigInitSucceed = true;
    const bool read = ReadsTables([this] {
        CheckAdLayerShow();
        AnalyticDataHelper::SetDataWaitConfig();
        LanguagesTable::Instance().InitLanguage();
    });
    if (!read) return;
    eng::Log::Info("表加载成功");
    CheckSucceed();
    AdsManager::Instance().Init();
}

// --- asset catalogue ---

std::string LoadLayer::RemoteCatalogUrl() {
    // The app version stands both in the folder and in the file name: 1.4 gives a path ending in
    // _1.4/Android/catalog_1.4.json, so each app version reads its own catalogue.
    const std::string version = eng::Device::appVersion();
    return eng::Settings::GetString("content.cdn_url") + "/Vormel2_" + version + "/" + kPlatform + "/catalog_" +
           version + ".json";
}

std::optional<std::string> LoadLayer::GetCatalogVersion(const std::string& url) {
    eng::Log::Info("[AddressableCatalogue] 获取catalog版本: " + url);
    const auto request = eng::BlockingFetch::Get(url, ContentTimeouts::CatalogSeconds());
    if (request->result() != eng::WebResult::Success) {
        eng::Log::Info("[AddressableCatalogue] 获取catalog版本失败: " + request->error());
        return std::nullopt;
    }
    eng::Log::Info("[AddressableCatalogue] 获取catalog版本成功: " + url);
    // With exceptions turned off, text that is not JSON parses to a discarded value, which is not
    // an object, so it gives nothing, just as a missing or non-string custom_version does.
    const auto json = nlohmann::json::parse(request->text(), nullptr, false);
    if (!json.is_object() || !json.contains("custom_version") || !json["custom_version"].is_string())
        return std::nullopt;
    return json["custom_version"].get<std::string>();
}

void LoadLayer::InitAdd() {
    // Both versions come from blocking fetches, so Awake does not reach Initialize until each has
    // succeeded or failed.
    const auto local = GetCatalogVersion(FileUrl(eng::AddressableCatalogue::PackagedCataloguePath()));
    _remoteCatalog = RemoteCatalogUrl();
    const auto remote = GetCatalogVersion(_remoteCatalog);
    eng::Log::Info(
        fmt::format("[AddressableCatalogue] 本地版本:{0}, 远程版本:{1}", local.value_or(""), remote.value_or("")));
    // True when the server's version was read and differs from the local one. Remote "4" with
    // local "5" gives true, since order is not compared; an unread local version counts as
    // different, and an unread remote one gives false.
    const bool checkRemote = remote && remote != local;
    if (checkRemote) {
        eng::Log::Info("[AddressableCatalogue] 本地已更新的catalog: " + FindCatalogBySearch(kPlatform).value_or(""));
        eng::Log::Info("[AddressableCatalogue] 开始初始化");
    }
    InitCatalogue(checkRemote);
}

void LoadLayer::InitCatalogue(bool checkRemote) {
    eng::Ref<LoadLayer> self(this);
    eng::AddressableCatalogue::Instance().InitializeAsync().ContinueWith(
        [self, checkRemote](const eng::Task<bool>& init) {
            if (!self) return;
            const bool ok = !init.IsFaulted() && init.Result();
            if (!checkRemote || !ok) {
                self->UseLocalCatalog();
                return;
            }
            eng::Log::Info("[AddressableCatalogue] 初始化成功");
            self->CheckCatalogUpdates();
        });
}

void LoadLayer::CheckCatalogUpdates() {
    eng::Ref<LoadLayer> self(this);
    auto& catalogue = eng::AddressableCatalogue::Instance();
    catalogue.CheckForCatalogUpdates(_remoteCatalog)
        .ContinueWith([self](const eng::Task<std::vector<std::string>>& check) {
            if (!self) return;
            if (check.IsFaulted()) {
                eng::Log::Info("[AddressableCatalogue] 检查更新失败: " + eng::Guard::Describe(check.Exception()));
                self->UseLocalCatalog();
                return;
            }
            eng::Log::Info("[AddressableCatalogue] 检查更新成功");
            const std::vector<std::string> ids = check.Result();
            // An empty list means there is nothing to fetch, so the step ends without falling back
            // to the packaged catalogue.
            if (ids.empty()) {
                eng::Log::Info("[AddressableCatalogue] 没有更新");
                self->FinishCatalogue();
                return;
            }
            eng::Log::Info("[AddressableCatalogue] 开始更新");
            eng::AddressableCatalogue::Instance().UpdateCatalogs(ids).ContinueWith(
                [self](const eng::Task<bool>& update) {
                    if (update.IsFaulted()) update.Exception();
                    eng::Log::Info("[AddressableCatalogue] 更新结束");
                    if (self) self->FinishCatalogue();
                });
        });
}

// The last resort of the catalogue step. What is loaded is cleared before the packaged file goes
// in; if that file fails too there is nothing left to try, so the step stays uncounted and the
// player sees the failure text.
void LoadLayer::UseLocalCatalog() {
    eng::Log::Info("[AddressableCatalogue] 使用本地catalog");
    auto& catalogue = eng::AddressableCatalogue::Instance();
    catalogue.ClearLoadedCatalogs();
    const fs::path packaged = eng::AddressableCatalogue::PackagedCataloguePath();
    eng::Ref<LoadLayer> self(this);
    catalogue.LoadContentCatalogAsync(packaged).ContinueWith([self, packaged](const eng::Task<bool>& load) {
        if (!self) return;
        if (load.IsFaulted() || !load.Result()) {
            if (load.IsFaulted()) load.Exception();
            self->ShowBootFailure("the packaged catalogue could not be loaded: " + packaged.string());
            return;
        }
        eng::Log::Info("[AddressableCatalogue] 本地catalog加载成功");
        self->FinishCatalogue();
    });
}

void LoadLayer::FinishCatalogue() {
    CheckSucceed();
    mResInitSucceed = true;
    // This call passes the gate if the configuration came first. It goes through ReadsTables
    // because it reads AdTable; the result can be ignored, as a failure has been shown by then.
    // Capturing this is enough, since the step runs before ReadsTables returns.
    ReadsTables([this] { CheckAdLayerShow(); });
}

// The first read of a table parses it: a packaged table that cannot be read (a wrong key, a
// corrupted file) ends the boot with its name instead of leaving it behind a full bar.
bool LoadLayer::ReadsTables(const std::function<void()>& step) {
    try {
        // A TableError becomes a boot failure; an exception of another type passes on to the
        // caller.
        step();
        return true;
    } catch (const TableError& e) {
        ShowBootFailure(std::string("a table could not be read: ") + e.what());
        return false;
    }
}

// A boot that cannot read its own files would wait behind a full bar for ever; say so instead.
void LoadLayer::ShowBootFailure(const std::string& reason) {
    _bootFailed = true;
    eng::Log::Error("boot cannot complete: " + reason);
    if (text_error) {
        text_error->gameObject()->SetActive(true);
        text_error->text = LanguagesTable::Instance().Name(kBootFailedKey);
    }
}

std::optional<std::string> LoadLayer::FindCatalogBySearch(const std::string& platform) {
    const std::string marker = (fs::path("aa") / platform).string();
    try {
        if (auto found = SearchBelow(eng::Paths::persistentDataPath(), marker)) return found;
        return SearchBelow(eng::Paths::streamingAssetsPath().parent_path(), marker);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("搜索catalog失败: ") + e.what());
        return std::nullopt;
    }
}

// --- cross-promotion ---

void LoadLayer::CheckAdLayerShow() {
    // Reached from the end of both chains. The first to arrive finds the other flag unset and
    // returns; the second passes, so the decision is made once.
    if (!mConfigInitSucceed || !mResInitSucceed) return;
    // With an ad to show, the step is counted later, when bootStepDone is called; without one it
    // is counted here.
    if (AdTable::Instance().GetAdData()) LayerManager::ShowLayer(Layer::AdLayer);
    else CheckSucceed();
}

// --- frames ---

void LoadLayer::Update() {
    if (_bootFailed && text_error) text_error->text = LanguagesTable::Instance().Name(kBootFailedKey);
    if (!isUpdate) return;
    // A frame of 0.12 s adds 0.12 * 100 / 12 = 1. A bar that fills before the steps are done waits
    // at 100.
    if (curProgress < 100) curProgress += eng::Time::deltaTime() * 100 / _totalTime;
    else curProgress = 100;
    RefreshProgress();
    if (curProgress >= 100 && _curSucceed == _totalSucceed) {
        EnterMain();
        isUpdate = false;
    }
}

void LoadLayer::RefreshProgress() {
    if (text_progress)
        text_progress->text =
            LanguagesTable::Instance().Name("Loading") + ".." + fmt::format("{:.2f}", curProgress) + "%";
    if (progress_front && progress_bg) {
        const float full = eng::UiLayout::CanvasRect(progress_bg.get()).width;
        progress_front->rectTransform().sizeDelta = {curProgress / 100 * full, kBootBarHeight};
    }
}

eng::Task<> LoadLayer::EnterMain() {
    eng::Ref<LoadLayer> self(this);
    if (!GameData::IsNewUser) AdsManager::Instance().ShowOpenAd();
    const eng::Task<> show = LayerManager::ShowLayer(Layer::MainLayer);
    co_await show;
    if (self) eng::Destroy(self->gameObject());
}

// --- country lookup ---

eng::Routine LoadLayer::LoadCountryInfo() {
    if (!GameData::CountryCode.empty()) co_return;
    _countryRequest = eng::WebRequest::Get(eng::Settings::GetString("links.country_lookup"));
    _countryRequest->Send();
    // A copy of the shared pointer keeps the request alive through the wait, even if OnDestroy
    // resets the member.
    const auto request = _countryRequest;
    const std::function<bool()> done = [request] { return request->isDone(); };
    co_await eng::WaitUntil{done};
    if (request->result() == eng::WebResult::ConnectionError || request->result() == eng::WebResult::ProtocolError) {
        eng::Log::Info(request->error());
        co_return;
    }
    const std::string text = request->text();
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("country") || !json["country"].is_string()) co_return;
    const std::string code = eng::Upper(json["country"].get<std::string>());
    if (!IsCountryCode(code)) co_return;
    GameData::CountryCode = code;
    eng::Log::Info("LoadCountryInfo:" + text + "," + GameData::CountryCode);
}
