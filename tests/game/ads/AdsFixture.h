/*
 * Starts the real ads manager against a simulated ad host and gives tests helpers to push time
 * forward and read back what was reported. SetUp builds the state in dependency order: settings,
 * paths and preferences first, then component types and a written asset catalogue, then the clock,
 * canvases and ad hosts, and last the manager itself. A test then shows an ad, runs frames to let
 * it take effect, and checks the host, a Receiver or the event buffer. Much of this state is
 * process-wide, so it is reset both before and after each test.
 */
#pragma once
// A running engine with the real ads manager over the desktop ad host, a hand-driven wall
// clock, and the analytics events collected as the product-analytics buffer keeps them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/adhost/DesktopAdHost.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/JavaBridge.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiTypes.h"
#include "game/ads/ADBreakUtil.h"
#include "game/ads/AdHideWatchdog.h"
#include "game/ads/AdTypes.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardAdEntry.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/RevenueHelper.h"
#include "game/assets/AddressableUtil.h"
#include "game/core/GameData.h"
#include "game/core/TimerUtil.h"
#include "game/core/VormelANRHandler.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/tables/LanguagesTable.h"
#include "game/ui/LayerBase.h"
#include "game/ui/TipWindow.h"
#include "tests/support/AdSettings.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ReportedEvents.h"
#include "tests/support/TempDir.h"

namespace adstest {

inline std::string Source(const std::string& relative) {
    return testsupport::ReadFile(std::filesystem::path(VORMEL_SOURCE_DIR) / relative);
}

// Hears rewarded outcomes.
struct Receiver : IAdRewarded {
    std::vector<std::pair<bool, AdType>> outcomes;
    void OnAdRewarded(bool rewarded, AdType type) override { outcomes.emplace_back(rewarded, type); }
};

class AdsFixture : public ::testing::Test {
protected:
    static constexpr float kStep = 1.0f / 60;

    // Loads are immediate and fill except natives; a shown ad stays until the test ends it.
    virtual std::string Settings() const {
        // Derived fixtures may edit this text by searching for exact pieces such as "load_delay_s
        // = 0.0", as PacingTest does. If such a piece is spelled differently, find returns npos
        // and replace throws std::out_of_range.
        return testsupport::AdSettings(0, "revenue = 0.004\nrevenue_micros = 4000\nnetwork = \"house\"\n") + R"(
[ads.units]
nativeAd = "n-1"
interstitialAd = "i-1"
rewardAd = "r-1"
openAd = "o-1"
bannerAd = "b-1"
)";
    }

    void SetUp() override {
        eng::Settings::Clear();
        eng::Settings::LoadFromString(Settings());
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        eng::Prefs::Open(dir / "prefs.db");
        testsupport::ResetProcessState();
        eng::RegisterUiTypes();
        auto& registry = eng::ComponentRegistry::Instance();
        registry.Register<LayerBase>("LayerBase")
            .Field("mLayer", &LayerBase::mLayer)
            .Field("mOpenMode", &LayerBase::mOpenMode)
            .Field("mCloseMode", &LayerBase::mCloseMode);
        AdTypes::Register();
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        catalogue.AddTemplate(
            TipWindow::kPrefab,
            R"({"name": "TipWindow", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})");
        // Runs before Write, so templates added by a derived fixture go into the same catalogue as
        // TipWindow.
        AddTemplates(catalogue);
        catalogue.Write();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        // wall is still null here, so these frames advance game time alone while the catalogue
        // loads; this is why RunFrames tests the pointer.
        RunFrames(5);
        auto clock = std::make_unique<eng::ManualClock>(eng::DateTime::FromParts(2026, 3, 1, 12));
        // Taken before the move, after which the engine owns the clock.
        wall = clock.get();
        engine.SetClock(std::move(clock));
        canvas = eng::GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        high = eng::GameObject::Create("Canvas_High");
        high->AddComponent<eng::Canvas>();
        eng::DesktopHost::Install();
        eng::DesktopAdHost::Install();
        eng::JavaBridge::Attach(engine);
        AdsManager::Install();
        ads = &AdsManager::Instance();
        ads->Init();
        RunFrames(10);  // the host starts 0.1 s later, then its loads report
        // Events reported during start-up are dropped, so the counts in a test begin at zero.
        events().clear();
    }

    virtual void AddTemplates(testsupport::CatalogueWriter&) {}

    void TearDown() override {
        testsupport::ResetProcessState();
        eng::Prefs::Close();
        eng::Settings::Clear();
    }

    // Frames of game time; the wall clock moves with them unless told otherwise.
    void RunFrames(int frames, bool wallToo = true) {
        for (int i = 0; i < frames; ++i) {
            // The wall clock moves before the tick, so code run in the frame already sees the new
            // time. With wallToo false it stands still while game time runs on, as the
            // hide-timeout test needs.
            if (wall && wallToo) wall->AdvanceSeconds(kStep);
            engine.Tick(kStep);
        }
    }
    // Rounds to the nearest frame instead of cutting off: 0.1 s gives 6.5, hence 6 frames, and
    // less than half a frame runs none.
    void RunSeconds(double seconds, bool wallToo = true) { RunFrames(static_cast<int>(seconds * 60 + 0.5), wallToo); }
    eng::DesktopAdHost& host() { return eng::DesktopAdHost::Admob(); }

    static std::vector<ReportBuffer>& events() { return AnalyticDataHelper::reportDatas; }
    static int Count(const std::string& name) {
        int n = 0;
        for (const auto& e : events()) n += e.eventName == name;
        return n;
    }
    static const ReportBuffer* Last(const std::string& name) { return testsupport::LastEvent(name); }
    static std::string Property(const ReportBuffer* e, const std::string& key) {
        return testsupport::EventProperty(e, key);
    }
    // Ends the shown ad at once, as its Skip button does.
    void EndShownAd() {
        host().Skip();
        RunFrames(2);
    }

    // Declared before the engine so that the folder outlives it: members are destroyed in reverse
    // order.
    testsupport::TempDir dir;
    eng::Engine engine;
    eng::ManualClock* wall = nullptr;
    eng::GameObject* canvas = nullptr;
    eng::GameObject* high = nullptr;
    AdsManager* ads = nullptr;
};

}  // namespace adstest
