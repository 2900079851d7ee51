// The stage of the game's own layer template with one mod of four one-loop sounds, rendered
// offline: what the stage plays is in audio.recorded(), frame i mixed on mixer sample i.
#pragma once
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/vormel/BootScene.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/store/Prefs.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/stage/GameLayer.h"
#include "game/stage/ModItem.h"
#include "game/stage/ModPlayerItem.h"
#include "game/stage/StageTypes.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTable.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/LayerManager.h"
#include "game/ui/TipWindow.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TempDir.h"

namespace stagetest {

class StageFixture : public ::testing::Test {
protected:
    static constexpr int kRate = 48000;
    static constexpr int64_t kLoop = 36000;  // the mod's loop of 0.75 s
    static constexpr int64_t kFrame = 800;   // mixer samples per frame
    static constexpr float kStep = 1.0f / 60;

    // A loop whose every sample differs from its neighbours and is never silent, scaled by level.
    static std::vector<float> Ramp(float level) {
        std::vector<float> out(static_cast<size_t>(2 * kLoop));
        for (int64_t i = 0; i < kLoop; ++i)
            out[2 * i] = out[2 * i + 1] = level * (0.1f + 0.8f * static_cast<float>(i) / kLoop);
        return out;
    }

    void SetUp() override {
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        eng::Prefs::Open(dir / "prefs.db");
        GameData::ResetForTests();
        AnalyticDataHelper::ResetForTests();
        TipWindow::ResetForTests();
        tables.Set("modMain",
                   "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n"
                   "1\t1\tOne\tc\t0\t0.75\t\t0\t0\t1\t0\n");
        tables.Set("modTable_1",
                   "index\tmodName\tstateMod\tunlockType\n1\ta\t1\t0\n2\tb\t1\t0\n3\tc\t1\t0\n4\td\t1\t0\n");
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        std::ifstream layer(
            std::filesystem::path(VORMEL_SOURCE_DIR) / "content/templates/LocalUI/Prefabs/Layers/GameLayer.prefab.json",
            std::ios::binary);
        std::stringstream layerText;
        layerText << layer.rdbuf();
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/GameLayer", layerText.str());
        catalogue.AddTemplate(
            TipWindow::kPrefab,
            R"({"name": "TipWindow", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})");
        catalogue.AddTemplate("Mod1/Prefab/bg_0", R"({"name": "bg_0", "rect": {"stretch": true}})");
        catalogue.AddTemplate("Mod1/Prefab/default_0",
                              R"({"name": "default_0", "children": [{"name": "select", "active": false}]})");
        for (const char* name : kNames)
            catalogue.AddTemplate(
                std::string("Mod1/Prefab/") + name + "_0",
                fmt::format(R"({{"name": "{0}_0", "children": [{{"name": "pause", "active": false}}]}})", name));
        catalogue.Write();
        for (size_t k = 0; k < 4; ++k) AddLoop(kNames[k], 0.1f + 0.05f * static_cast<float>(k));
        eng::AddressableCatalogue::ResetForTests();
        AddressableUtil::ResetForTests();
        GameResourceManager::ResetForTests();
        ModTable::ResetForTests();
        ModListTable::ResetForTests();

        BootScene::Build();
        GameUiTypes::Register();
        StageTypes::Register();
        eng::RegisterAnimTypes();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        Until([&] { return init.IsCompleted(); });
        const ModListTableData row = *ModListTable::Instance().GetItem(1);
        auto load = GameResourceManager::Instance().InitData(row);
        auto shown = LayerManager::ShowLayer(Layer::GameLayer);
        Until([&] { return load.IsCompleted() && shown.IsCompleted(); });
        stage = GameLayer::s_instance;
        ASSERT_NE(stage, nullptr);
        stage->Init(row);
    }
    void TearDown() override {
        TipWindow::ResetForTests();
        GameResourceManager::ResetForTests();
        AddressableUtil::ResetForTests();
        eng::AddressableCatalogue::ResetForTests();
        ModTable::ResetForTests();
        ModListTable::ResetForTests();
        GameData::ResetForTests();
        eng::Prefs::Close();
    }
    void AddLoop(const std::string& name, float level) {
        clips[name] = Ramp(level);
        ASSERT_TRUE(eng::WavWriter::Write(dir / "streaming" / "aa" / (name + ".wav"), clips[name], kRate,
                                          eng::WavSampleFormat::Float32));
        std::string text = testsupport::ReadFile(dir / "streaming" / "aa" / "catalog.json");
        text.insert(text.find("\"assets\":{") + 10,
                    "\"Mod1/Audio/" + name + ".ogg\":{\"file\":\"" + name + ".wav\",\"kind\":\"audio\"},");
        testsupport::WriteFile(dir / "streaming" / "aa" / "catalog.json", text);
    }
    template <class Done>
    void Until(Done done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) engine.Tick(kStep);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kStep);
    }
    ModPlayerItem* Slot(int k) const { return stage->gamePlayerItems().at(k); }
    // The drag protocol as an icon drives it: lifted, carried to the slot's middle, let go.
    void Drop(int item, int slot) {
        ModPlayerItem* s = Slot(slot);
        ModItem* icon = stage->gameItems().at(item);
        stage->ItemBeginDrag(icon);
        stage->ItemDrag(icon, (s->minX() + s->maxX()) / 2, (s->minY() + s->maxY()) / 2);
        stage->ItemEndDrag(icon);
    }
    // Sound k of the mod (a..d) as the loop grid plays it at mixer sample t.
    float Sound(int k, int64_t t) const {
        return clips.at(kNames[k])[static_cast<size_t>(2 * ((t - stage->clock().origin()) % kLoop))];
    }

    static constexpr const char* kNames[] = {"a", "b", "c", "d"};
    testsupport::TempDir dir;
    eng::Engine engine;
    eng::AudioSystem audio{engine, {.offline = true, .record = true, .rate = kRate}};
    TableTexts tables;
    std::map<std::string, std::vector<float>> clips;
    GameLayer* stage = nullptr;
};

}  // namespace stagetest
