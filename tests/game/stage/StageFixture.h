// The stage of the game's own layer template on mods a test describes, rendered offline: what the
// stage plays is in audio.recorded(), frame i mixed on mixer sample i.
#pragma once
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/vormel/BootScene.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/files/Paths.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/Keyboard.h"
#include "engine/store/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/core/TimerUtil.h"
#include "game/stage/GameLayer.h"
#include "game/stage/ModItem.h"
#include "game/stage/ModPlayerItem.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTable.h"
#include "game/ui/LayerManager.h"
#include "game/ui/TipWindow.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ReportedEvents.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TempDir.h"

namespace stagetest {

// A sound of every mod: a ramp `loops` loops long, scaled by level; unlockType 1 locks its icon.
struct TestSound {
    std::string name;
    int loops = 1;
    float level = 0.1f;
    int unlockType = 0;
};

// A row of the mod list; a mod without assets is listed only, so loading it fails.
struct TestMod {
    int id = 1;
    int mod2ID = 0;
    bool assets = true;
    std::string lockSlot = "";
};

// What the tables and the catalogue hold. The default: mod 1 with five sounds, a..d one loop long,
// e two loops long and its icon locked behind an ad; slot 5 of the stage is locked.
struct StageContent {
    float loopSeconds = 0.75f;
    std::vector<TestMod> mods{{.id = 1, .lockSlot = "5"}};
    std::vector<TestSound> sounds{{"a", 1, 0.1f}, {"b", 1, 0.2f}, {"c", 1, 0.15f}, {"d", 1, 0.05f}, {"e", 2, 0.25f, 1}};
    std::vector<std::string> layers{"GameLayer"};  // layer templates of content/ in the catalogue
};

class StageFixture : public ::testing::Test {
protected:
    static constexpr int kRate = 48000;
    // The default content's loop of 0.75 s: long enough that a two-loop clip is longer than a
    // loop and half a second.
    static constexpr int64_t kLoop = 36000;
    static constexpr int64_t kFrame = 800;  // mixer samples per frame
    static constexpr float kStep = 1.0f / 60;

    virtual StageContent Content() const { return {}; }
    // Runs first, before anything reads settings, the device or the clock.
    virtual void Configure() {}
    // Runs once the catalogue is up, before the stage opens.
    virtual void AfterBoot() {}

    void SetUp() override {
        Configure();
        content = Content();
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        eng::Prefs::Open(dir / "prefs.db");
        testsupport::ResetProcessState();
        WriteTables();
        WriteCatalogue();

        BootScene::BuildGame();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        Until([&] { return init.IsCompleted(); });
        AfterBoot();

        const int first = content.mods.front().id;
        auto load = GameResourceManager::Instance().InitData(Row(first));
        OpenStage();
        Until([&] { return load.IsCompleted(); });
        stage->Init(Row(first));
    }
    void TearDown() override {
        testsupport::ResetProcessState();
        eng::Prefs::Close();
    }

    // A new stage, as the loading layer opens it; createdAt is when it came.
    void OpenStage() {
        auto shown = LayerManager::ShowLayer(Layer::GameLayer);
        Until([&] { return shown.IsCompleted(); });
        createdAt = eng::Time::unscaledTime();
        stage = GameLayer::s_instance;
        ASSERT_NE(stage, nullptr);
    }
    static ModListTableData Row(int mod) { return *ModListTable::Instance().GetItem(mod); }

    template <class Done>
    void Until(Done done, int frames = 600) {
        for (int i = 0; i < frames && !done(); ++i) Frames(1);
    }
    // Frames of game time; a manual wall clock, which the ad gates read, moves with them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (wall) wall->AdvanceSeconds(kStep);
            engine.Tick(kStep);
        }
    }
    void UseManualClock() {
        auto clock = std::make_unique<eng::ManualClock>(eng::DateTime::FromParts(2026, 3, 1, 12));
        wall = clock.get();
        engine.SetClock(std::move(clock));
    }
    // A key pressed through an input script, as the window would.
    void Key(const std::string& name) {
        eng::InputScriptPlayer player(engine, eng::InputScript::Parse("key " + name + "\n"));
        Frames(2);
        EXPECT_TRUE(player.finished()) << name;
    }
    // A tap on the middle of the object.
    void Press(eng::GameObject* object) {
        const eng::Vec2 at = eng::UiLayout::ScreenRect(object).center();
        eng::EventSystem::PointerDown(0, at);
        eng::EventSystem::PointerUp(0, at);
        Frames(1);
    }

    ModPlayerItem* Slot(int k) const { return stage->gamePlayerItems().at(k); }
    ModItem* Item(int k) const { return stage->gameItems().at(k); }
    // The drag protocol as an icon drives it: lifted, carried to the slot's middle, let go.
    void Drop(int item, int slot) {
        ModPlayerItem* s = Slot(slot);
        stage->ItemBeginDrag(Item(item));
        stage->ItemDrag(Item(item), (s->minX() + s->maxX()) / 2, (s->minY() + s->maxY()) / 2);
        stage->ItemEndDrag(Item(item));
    }
    // Sound k of the content, one loop long, as the loop grid plays it at mixer sample t.
    float Sound(int k, int64_t t) const {
        return clips.at(content.sounds.at(static_cast<size_t>(k))
                            .name)[static_cast<size_t>(2 * ((t - stage->clock().origin()) % kLoop))];
    }

    std::string Toast() {
        eng::GameObject* toast = engine.scene().Find("Canvas_High")->Find("TipWindow/Text");
        return toast ? toast->GetComponent<eng::Text>()->text : "";
    }
    // No toast on screen, and none pending.
    void ClearToast() {
        TipWindow::ResetForTests();
        if (eng::GameObject* toast = engine.scene().Find("Canvas_High/TipWindow")) eng::DestroyImmediate(toast);
    }
    static bool Tracked(const std::string& name) { return Last(name) != nullptr; }
    static const ReportBuffer* Last(const std::string& name) { return testsupport::LastEvent(name); }
    static std::string Property(const ReportBuffer* e, const std::string& key) {
        return testsupport::EventProperty(e, key);
    }

    testsupport::TempDir dir;
    eng::Engine engine;
    eng::AudioSystem audio{engine, {.offline = true, .record = true, .rate = kRate}};
    eng::ManualClock* wall = nullptr;
    TableTexts tables;
    StageContent content;
    std::map<std::string, std::vector<float>> clips;
    GameLayer* stage = nullptr;
    double createdAt = 0;

private:
    // A loop whose every sample differs from its neighbours and is never silent, so a gap, a
    // repeat or a late start shows in the mix.
    std::vector<float> Ramp(int loops, float level) const {
        const auto n = static_cast<int64_t>(content.loopSeconds * kRate) * loops;
        std::vector<float> out(static_cast<size_t>(2 * n));
        for (int64_t i = 0; i < n; ++i) out[2 * i] = out[2 * i + 1] = level * (0.1f + 0.8f * static_cast<float>(i) / n);
        return out;
    }
    void WriteTables() {
        std::string list =
            "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n";
        std::string sounds = "index\tmodName\tstateMod\tunlockType\n";
        for (size_t k = 0; k < content.sounds.size(); ++k)
            sounds += fmt::format("{0}\t{1}\t1\t{2}\n", k + 1, content.sounds[k].name, content.sounds[k].unlockType);
        for (const TestMod& mod : content.mods) {
            list += fmt::format("{0}\t{0}\tMod{0}\tc\t0\t{1}\t{2}\t{3}\t0\t1\t0\n", mod.id, content.loopSeconds,
                                mod.lockSlot, mod.mod2ID);
            tables.Set(fmt::format("modTable_{0}", mod.id), sounds);
        }
        tables.Set("modMain", list);
        tables.Set("modMain_o", list);
    }
    void WriteCatalogue() {
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        for (const std::string& layer : content.layers) {
            const std::string address = "LocalUI/Prefabs/Layers/" + layer;
            catalogue.AddTemplate(address, testsupport::ReadFile(std::filesystem::path(VORMEL_SOURCE_DIR) / "content" /
                                                                 "templates" / (address + ".prefab.json")));
        }
        catalogue.AddTemplate(
            TipWindow::kPrefab,
            R"({"name": "TipWindow", "children": [{"name": "Text", "components": [{"type": "Text"}]}]})");
        for (const TestMod& mod : content.mods) {
            if (!mod.assets) continue;
            const std::string prefix = fmt::format("Mod{0}/", mod.id);
            catalogue.AddTemplate(prefix + "Prefab/bg_0", R"({"name": "bg_0", "rect": {"stretch": true}})");
            catalogue.AddTemplate(prefix + "Prefab/default_0",
                                  R"({"name": "default_0", "children": [{"name": "select", "active": false},
            {"name": "image", "components": [{"type": "Animator", "controller": {"default": "1", "states": [{"name": "1"}, {"name": "2"}],
              "clips": {"1": {"length": 1, "tracks": []}, "2": {"length": 1, "tracks": []}}}}]}]})");
            for (const TestSound& sound : content.sounds) {
                catalogue.AddTemplate(
                    prefix + "Prefab/" + sound.name + "_0",
                    fmt::format(R"({{"name": "{0}_0", "rect": {{"sizeDelta": [240, 300]}}, "children": [
                {{"name": "mask", "components": [{{"type": "RectMask2D"}}], "children": [{{"name": "image", "components": [{{"type": "Image"}}]}}]}},
                {{"name": "pause", "active": false}}, {{"name": "wait", "active": false}}]}})",
                                sound.name));
                catalogue.AddAudio(prefix + "Audio/" + sound.name + ".ogg", sound.name + ".wav");
            }
        }
        catalogue.Write();
        for (const TestSound& sound : content.sounds) {
            clips[sound.name] = Ramp(sound.loops, sound.level);
            ASSERT_TRUE(eng::WavWriter::Write(dir / "streaming" / "aa" / (sound.name + ".wav"), clips[sound.name],
                                              kRate, eng::WavSampleFormat::Float32));
        }
    }
};

}  // namespace stagetest
