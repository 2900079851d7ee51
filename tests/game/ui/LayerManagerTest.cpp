/*
 * Tests how LayerManager loads, shows, hides and closes layers, using small templates that the
 * fixture writes into a catalogue in a temporary folder. Showing a layer is asynchronous:
 * ShowLayer returns a task, and Run ticks the engine until it completes. Registered layers,
 * curLastLayer and the computed width outlive a single call, so the fixture resets the process
 * state before and after each test.
 */
#include <gtest/gtest.h>

#include "app/vormel/BootScene.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/files/Paths.h"
#include "engine/store/Prefs.h"
#include "game/assets/AddressableUtil.h"
#include "game/ui/LayerManager.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace {

// Makes a template with a stretched rectangle and one LayerBase, whose modes decide how the layer
// opens and closes. The arguments go into the JSON unescaped, so they must not contain quotes or
// backslashes.
std::string LayerJson(const char* name, const char* open, const char* close) {
    return std::string(R"({"name": ")") + name +
           R"(", "rect": {"stretch": true}, "components": [{"type": "LayerBase", "mOpenMode": ")" + open +
           R"(", "mCloseMode": ")" + close + R"("}]})";
}

class LayerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Device::SetScreenSize(1080, 1920);
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        eng::Prefs::Open(dir / "prefs.db");
        testsupport::ResetProcessState();
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", LayerJson("MainLayer", "Normal", "Hide"));
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/GameLayer", LayerJson("GameLayer", "Normal", "Normal"));
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/RateLayer", LayerJson("RateLayer", "PopUp", "Normal"));
        // A template that loads but has no LayerBase; SongLayer, in contrast, gets no template at
        // all. The two cover the separate ways in which ShowLayer can end with nothing.
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/AdBreak", R"({"name": "NoLayerBase"})");
        // The catalogue has to be on disk before InitializeAsync below loads it.
        catalogue.Write();
        BootScene::Build();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        Run(init);
    }
    void TearDown() override {
        testsupport::ResetProcessState();
        eng::Prefs::Close();
    }
    template <class T>
    void Run(const eng::Task<T>& task) {
        // The limit of 20 ticks turns a task that hangs into a failed assertion. That assertion
        // leaves only Run, so the calling test goes on.
        for (int i = 0; i < 20 && !task.IsCompleted(); ++i) engine.Tick(1.0f / 60);
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }
    // Gives null when no layer is registered after the task ends. That is also the result for a
    // pop-up that did open, so the pop-up test calls Run directly.
    eng::GameObject* Show(Layer layer) {
        Run(LayerManager::ShowLayer(layer));
        return LayerManager::Find(layer) ? LayerManager::Find(layer)->gameObject() : nullptr;
    }
    // Looks at direct children only; the comparison adds 1 for each match.
    int CountNamed(eng::GameObject* parent, const std::string& name) {
        int n = 0;
        for (auto& c : parent->children()) n += c->name == name;
        return n;
    }

    testsupport::TempDir dir;
    eng::Engine engine;
};

}  // namespace

TEST_F(LayerManagerTest, NormalLayerHiddenAndShownAgainIsTheSameObject) {
    eng::GameObject* main = Show(Layer::MainLayer);
    ASSERT_NE(main, nullptr);
    eng::GameObject* safe = engine.scene().Find("Canvas/SafeArea");
    EXPECT_EQ(main->parent(), safe);
    EXPECT_EQ(main->GetComponent<LayerBase>()->mLayer, Layer::MainLayer);
    LayerManager::HideLayer(Layer::MainLayer);
    EXPECT_FALSE(main->activeSelf());
    EXPECT_EQ(Show(Layer::MainLayer), main);
    EXPECT_TRUE(main->activeSelf());
    EXPECT_EQ(CountNamed(safe, "MainLayer"), 1);

    main->GetComponent<LayerBase>()->Close();  // Hide close: still registered
    EXPECT_FALSE(main->activeSelf());
    EXPECT_EQ(Show(Layer::MainLayer), main);
}

TEST_F(LayerManagerTest, OnlyANormalCloseSetsTheLastLayer) {
    eng::GameObject* game = Show(Layer::GameLayer);
    eng::GameObject* main = Show(Layer::MainLayer);
    // A marker value that neither close would set, so an unchanged value can be told from a new
    // one. MainLayer closes with Hide and leaves it alone, GameLayer closes with Normal and
    // replaces it.
    LayerManager::curLastLayer = Layer::AdLayer;
    main->GetComponent<LayerBase>()->Close();
    EXPECT_EQ(LayerManager::curLastLayer, Layer::AdLayer);
    // The raw pointer is no longer usable once the closed object is destroyed, so its end is
    // checked through a reference that turns false.
    eng::ObjectRef gameRef(game);
    game->GetComponent<LayerBase>()->Close();
    EXPECT_EQ(LayerManager::curLastLayer, Layer::GameLayer);
    engine.Tick(1.0f / 60);
    EXPECT_FALSE(gameRef);
    // A normal close also gives up the registration, so this has to load a fresh object.
    eng::GameObject* again = Show(Layer::GameLayer);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->activeSelf());
}

TEST_F(LayerManagerTest, PopUpTwiceGivesTwoCopiesOnTheHighCanvas) {
    Run(LayerManager::ShowLayer(Layer::RateLayer));
    Run(LayerManager::ShowLayer(Layer::RateLayer));
    EXPECT_EQ(CountNamed(engine.scene().Find("Canvas_High/SafeArea"), "RateLayer"), 2);
    EXPECT_EQ(LayerManager::Find(Layer::RateLayer), nullptr);
}

TEST_F(LayerManagerTest, MissingTemplateOrNoLayerBaseCompletesWithNothing) {
    // Both tasks are started before either is awaited, so one failing load must not hold up the
    // other.
    auto missing = LayerManager::ShowLayer(Layer::SongLayer);
    auto noBase = LayerManager::ShowLayer(Layer::AdBreak);
    Run(missing);
    Run(noBase);
    EXPECT_EQ(CountNamed(engine.scene().Find("Canvas/SafeArea"), "NoLayerBase"), 0);
}

TEST_F(LayerManagerTest, WidthIsComputedOnceFromTheScalerWeight) {
    eng::CanvasScaler* scaler = LayerManager::canvasScaler();
    ASSERT_NE(scaler, nullptr);
    eng::Device::SetScreenSize(1440, 3200);
    EXPECT_FLOAT_EQ(LayerManager::width(), 1080);  // match width: the reference width
    eng::Device::SetScreenSize(720, 1280);
    EXPECT_FLOAT_EQ(LayerManager::width(), 1080);  // computed once

    // Drops the stored width; without this the new weight and screen size would have no effect. At
    // 0.5 the result is not blended from the two ratios, 1440/1080 and 3200/1920.
    LayerManager::Reset();
    LayerManager::canvasScaler()->matchWidthOrHeight = 0.5f;
    eng::Device::SetScreenSize(1440, 3200);
    EXPECT_FLOAT_EQ(LayerManager::width(), 1440);  // factor 1: the screen width in pixels
    LayerManager::Reset();
    LayerManager::canvasScaler()->matchWidthOrHeight = 1;
    eng::Device::SetScreenSize(1080, 2400);
    // Matching the height gives a factor of 2400/1920 = 1.25, and 1080/1.25 = 864.
    EXPECT_FLOAT_EQ(LayerManager::width(), 1080.0f * 1920 / 2400);
    eng::Device::SetScreenSize(1080, 1920);
}
