/*
 * Tests the toast that TipWindow puts on the pop-up canvas: its text, how long it stays, how a new
 * one replaces it, and what happens without the canvas. The fixture supplies the prefab through a
 * catalogue, the canvas by its name, and a language table with one entry. A toast appears some
 * frames after Show, so the tests tick until it is there and measure its time from that moment.
 */
#include "game/ui/TipWindow.h"

#include <gtest/gtest.h>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/assets/AddressableUtil.h"
#include "game/core/TimerUtil.h"
#include "game/tables/LanguagesTable.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TickUntil.h"

namespace {

class TipWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        // The prefab names its component by type, so the type must be registered before the
        // template is built.
        eng::RegisterUiTypes();
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        catalogue.AddTemplate(
            TipWindow::kPrefab,
            R"({"name": "TipWindow", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})");
        catalogue.Write();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        RunUntil([&] { return init.IsCompleted(); });
        high = eng::GameObject::Create("Canvas_High");
        high->AddComponent<eng::Canvas>();
        LanguagesTable::Instance().localizedText =
            std::unordered_map<std::string, std::string>{{"nonet", "No network"}};
    }
    void TearDown() override { testsupport::ResetProcessState(); }
    template <class Pred>
    void RunUntil(Pred done, int frames = 30) {
        testsupport::TickUntil(engine, done, frames);
    }
    // The small slack keeps rounding in the summed 1/60 steps from costing an extra frame.
    void RunTo(float time) {
        while (eng::Time::time() < time - 1e-4f) engine.Tick(1.0f / 60);
    }
    // Null while no toast is up, so ToastText may be called only after a check that there is one.
    eng::GameObject* Toast() const { return high->Find("TipWindow"); }
    std::string ToastText() const { return Toast()->Find("Text")->GetComponent<eng::Text>()->text; }

    testsupport::TempDir dir;
    eng::Engine engine;
    eng::GameObject* high = nullptr;
};

}  // namespace

TEST_F(TipWindowTest, EveryTextGoesThroughTheLanguageTable) {
    // Only "nonet" is in the table. A text without an entry is shown itself, with underscores
    // turned into spaces.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"nonet", "No network"}, {"Ads_not_ready", "Ads not ready"}, {"Ads not ready", "Ads not ready"}};
    for (const auto& [shown, expected] : cases) {
        TipWindow::Instance().Show(shown);
        RunUntil([&] { return Toast() != nullptr; });
        ASSERT_NE(Toast(), nullptr) << shown;
        EXPECT_EQ(ToastText(), expected);
        // Each Show replaces the toast of the previous case instead of adding to it.
        EXPECT_EQ(high->childCount(), 1);
    }
}

TEST_F(TipWindowTest, AReplacingToastKeepsItsFullSecond) {
    TipWindow::Instance().Show("nonet");
    RunUntil([&] { return Toast() != nullptr; });
    const float firstShown = eng::Time::time();
    RunTo(firstShown + 0.5f);
    TipWindow::Instance().Show("second");
    EXPECT_EQ(high->childCount(), 0);  // the first one goes at once
    RunUntil([&] { return Toast() != nullptr; });
    ASSERT_NE(Toast(), nullptr);
    const float secondShown = eng::Time::time();

    // The second toast is now about 0.6 s old. If the first one's timer were still running, it
    // would have closed the second at firstShown + 1.
    RunTo(firstShown + 1.1f);  // past the first toast's second
    ASSERT_NE(Toast(), nullptr);
    EXPECT_EQ(ToastText(), "second");
    // The checks at 0.95 and 1.1 enclose the end of the second toast's own second.
    RunTo(secondShown + 0.95f);
    EXPECT_NE(Toast(), nullptr);
    RunTo(secondShown + 1.1f);
    EXPECT_EQ(Toast(), nullptr);
}

TEST_F(TipWindowTest, WithoutThePopUpCanvasNothingIsShownAndTheFailureIsLogged) {
    eng::DestroyImmediate(high);
    // Must exist before Show so that the error is captured.
    eng::LogCapture log;
    TipWindow::Instance().Show("nonet");
    // The condition is never met, so this simply runs frames in which a late toast could still
    // turn up.
    RunUntil([] { return false; }, 10);
    EXPECT_TRUE(log.ContainsSubstring("[ERROR]--ToastScript.show异常："));
    // Searches the whole scene, because high points to a destroyed object by now.
    EXPECT_EQ(engine.scene().Find("TipWindow"), nullptr);
}
