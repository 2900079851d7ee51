// The game's boot scene with the layer templates a screen test names, on real files.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/vormel/BootScene.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/screens/ReviewUtils.h"
#include "game/screens/ScreenTypes.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTable.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/LayerManager.h"
#include "game/ui/TipWindow.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TempDir.h"

namespace screenstest {

// Simulated time per tick, so 60 frames are one second for the game however fast the test really
// runs.
inline constexpr float kStep = 1.0f / 60;

// Reads the template from the source tree, so tests run on the layout the game ships. A file that
// cannot be opened gives an empty string.
inline std::string ShippedTemplate(const std::string& layer) {
    std::ifstream in(std::filesystem::path(VORMEL_SOURCE_DIR) / "content/templates/LocalUI/Prefabs/Layers" /
                         (layer + ".prefab.json"),
                     std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Derived fixtures call this SetUp first, add their templates and settings, then call Start() and
// show a layer. Time moves only when a test ticks the engine.
class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        eng::Prefs::Open(dir / "prefs.db");
        testsupport::ResetProcessState();
        // Web requests are polled on every tick, so their answers are delivered while Until() or
        // Frames() runs.
        engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
        catalogue.AddTemplate(
            TipWindow::kPrefab,
            R"({"name": "TipWindow", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})");
    }
    // Writes the catalogue and opens the boot scene on it.
    void Start() {
        // Writes the templates collected so far, so a test adds its own before calling Start().
        catalogue.Write();
        BootScene::Build();
        GameUiTypes::Register();
        ScreenTypes::Register();
        // Stand-ins for screens a test does not look into.
        eng::ComponentRegistry::Instance().Register<LayerBase>("LayerBase");
        // Replaces the whole text table, leaving "nonet" as the one key with a text.
        LanguagesTable::Instance().localizedText =
            std::unordered_map<std::string, std::string>{{"nonet", "No connection"}};
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        // Start-up finishes over several frames, so the engine has to be ticked while waiting.
        Until([&] { return init.IsCompleted(); });
    }
    void TearDown() override {
        // Runs while the preferences are still open; they are closed last.
        testsupport::ResetProcessState();
        eng::Settings::Clear();
        eng::Prefs::Close();
    }
    // The smallest template that can be shown as a layer; its component type is the one registered
    // in Start().
    static std::string Stub(const std::string& layer) {
        return R"({"name": ")" + layer + R"(", "components": [{"type": "LayerBase"}]})";
    }
    template <class Done>
    // The first frames run back to back; later ones leave a millisecond for loopback answers,
    // which arrive on the transfer thread whatever the main thread does.
    int Until(Done done, int frames = 600) {
        constexpr int kBackToBack = 20;
        // The condition is tested before each tick, so one already met costs no frame and returns
        // 0. When the frames run out it is not tested again, so callers check the outcome
        // themselves. With the default 600 frames, 580 of them sleep.
        int i = 0;
        for (; i < frames && !done(); ++i) {
            if (i >= kBackToBack) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Tick(kStep);
        }
        return i;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kStep);
    }
    void Show(Layer layer) {
        auto shown = LayerManager::ShowLayer(layer);
        // Returns after the frame limit even if the layer has not appeared, so callers check for
        // it.
        Until([&] { return shown.IsCompleted(); });
    }
    std::string Toast() {
        eng::GameObject* text = engine.scene().Find("Canvas_High")->Find("TipWindow/Text");
        // Empty text means that no tip window is in the scene.
        return text ? text->GetComponent<eng::Text>()->text : std::string();
    }
    // Gives the earliest report of that name, or null. The pointer leads into the report list
    // itself, so it must not be kept once the list is cleared or grows.
    const ReportBuffer* Event(const std::string& name) const {
        for (const ReportBuffer& r : AnalyticDataHelper::reportDatas)
            if (r.eventName == name) return &r;
        return nullptr;
    }

    // Declared first because the catalogue's path is built from it, and so destroyed last, after
    // the engine and everything else that uses its files.
    testsupport::TempDir dir;
    eng::Engine engine;
    TableTexts tables;
    testsupport::CatalogueWriter catalogue{dir / "streaming"};
};

}  // namespace screenstest
