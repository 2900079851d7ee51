/*
 * Runs GameResourceManager on a real engine over a catalogue written to a temporary folder, and
 * checks which assets of a mod's set are loaded, in which order, and what remains after a release.
 * A test first adds addresses to the catalogue, then calls Start, which writes the catalogue file
 * and initialises the addressable system, and only then loads. Load ticks the engine and watches
 * reference counts, so the order is read from outside the manager. The manager and the addressable
 * catalogue are process-wide instances, so the fixture resets process state before and after each
 * test.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/image/ImageCodec.h"
#include "engine/template/Template.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/GameResourceManager.h"
#include "game/tables/ModTable.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableTexts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TickUntil.h"
#include "tools/gen/CatalogueWriter.h"

namespace {

const char* kSoundHeader = "index\tmodName\tstateMod\tunlockType\n";
// Each atlas in these tests holds this one sprite, so drum_icon1_0 is found and drum_icon2_0 is
// not.
const char* kIcons = R"({"image": "icons.png", "sprites": {"drum_icon1_0": {"x": 0, "y": 0, "w": 4, "h": 4}}})";

// A packaged catalogue of mod assets: every address of every kind that a test names exists
// unless it is listed as missing.
class ModCatalogue {
public:
    explicit ModCatalogue(std::filesystem::path streaming) : _aa(std::move(streaming) / "aa") {}

    // The address becomes the template's name, so a test can tell from root()->name which template
    // it was given.
    void Template(const std::string& address) {
        Add(address + ".prefab", gen::CatalogueWriter::Kind::Template, Flat(address) + ".json");
        testsupport::WriteFile(_aa / (Flat(address) + ".json"), R"({"name": ")" + address + R"("})");
    }
    void Audio(const std::string& address) {
        Add(address + ".ogg", gen::CatalogueWriter::Kind::Audio, Flat(address) + ".wav");
        // 480 frames of two channels, ten milliseconds at 48000 Hz; the tests only ask whether the
        // clip exists.
        std::vector<float> tone(2 * 480, 0.25f);
        ASSERT_TRUE(eng::WavWriter::Write(_aa / (Flat(address) + ".wav"), tone, 48000, eng::WavSampleFormat::Pcm16));
    }
    // Every atlas refers to the same icons.png, so a further call writes that image again with the
    // same content.
    void Atlas(const std::string& address) {
        Add(address + ".spriteatlas", gen::CatalogueWriter::Kind::Atlas, Flat(address) + ".json");
        testsupport::WriteFile(_aa / (Flat(address) + ".json"), kIcons);
        eng::Image png(4, 4);
        ASSERT_TRUE(eng::ImageCodec::SavePng(png, _aa / "icons.png"));
    }
    void Write() const { _entries.Write(_aa / "catalog.json", "1"); }
    const std::vector<std::string>& addresses() const { return _addresses; }

private:
    // Turns an address into a plain file name, for example Mod1/Prefab/bg_0 into Mod1_Prefab_bg_0,
    // so that the files lie directly in aa without subfolders.
    static std::string Flat(std::string s) {
        for (char& c : s)
            if (c == '/') c = '_';
        return s;
    }
    // Keeps the address with its extension, because reference counts are looked up under the full
    // address.
    void Add(const std::string& address, gen::CatalogueWriter::Kind kind, const std::string& file) {
        _addresses.push_back(address);
        _entries.Add(address, file, kind);
    }
    std::filesystem::path _aa;
    gen::CatalogueWriter _entries;
    std::vector<std::string> _addresses;
};

ModListTableData Row(int modID, int mod2ID, int defaultType) {
    ModListTableData row;
    row.modID = modID;
    row.mod2ID = mod2ID;
    row.defaultType = defaultType;
    return row;
}

class GameResourceManagerTest : public ::testing::Test {
protected:
    // Can run again inside a test: the tables are held by pointer, so they are rebuilt here after
    // TearDown has dropped them.
    void SetUp() override {
        testsupport::ResetProcessState();
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        tables = std::make_unique<TableTexts>();
        tables->Set("modTable_1", std::string(kSoundHeader) + "1\tdrum\t1\t0\n2\that\t1\t0\n");
        tables->Set("modTable_4", kSoundHeader);  // a mod without sounds
    }
    void TearDown() override {
        testsupport::ResetProcessState();
        tables.reset();
    }

    // Mod 1 with every asset of its set, leaving out the addresses in missing.
    void WriteMod1(const std::set<std::string>& missing = {}) {
        auto templ = [&](const std::string& a) {
            if (!missing.count(a)) catalogue.Template(a);
        };
        // Only templates can be left out through missing; the atlas and both sounds are added in
        // any case.
        catalogue.Atlas("Mod1/Atlas/mod1");
        templ("Mod1/Prefab/bg_0");
        for (int i = 0; i < 8; ++i) templ(fmt::format("Mod1/Prefab/default_{0}", i));
        templ("Mod1/Prefab/drum_0");
        catalogue.Audio("Mod1/Audio/drum");
        catalogue.Audio("Mod1/Audio/hat");  // hat's performer template is absent on purpose
    }
    // Call this after the last address is added: the catalogue file is written here and would not
    // list later ones.
    void Start() {
        catalogue.Write();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        Run([&] { return init.IsCompleted(); });
        ASSERT_TRUE(init.Result());
    }
    // Runs the load; returns the callback's answers and the addresses in the order they were loaded.
    std::vector<bool> Load(const ModListTableData& row, std::vector<std::string>* order = nullptr) {
        std::vector<bool> answers;
        auto task = GameResourceManager::Instance().InitData(row, [&](bool ok) { answers.push_back(ok); });
        // An address counts as loaded in the first frame that finds its reference count above
        // zero. One still held from an earlier load would count as fresh at once, so the previous
        // set has to be released before the next call.
        std::set<std::string> seen;
        for (int i = 0; i < 200 && !task.IsCompleted(); ++i) {
            engine.Tick(1.0f / 60);
            int fresh = 0;
            for (const std::string& a : catalogue.addresses())
                if (Refs(a) > 0 && seen.insert(a).second) {
                    ++fresh;
                    if (order) order->push_back(a);
                }
            // With at most one new address per frame, order is the true load order; two in one
            // frame would be listed in catalogue order instead.
            EXPECT_LE(fresh, 1) << "more than one load finished in one frame";
        }
        EXPECT_TRUE(task.IsCompleted());
        task.Result();
        return answers;
    }
    template <class Pred>
    void Run(Pred done) {
        testsupport::TickUntil(engine, done, 20);
    }
    int Refs(const std::string& address) { return eng::AddressableCatalogue::Instance().ReferenceCount(address); }

    testsupport::TempDir dir;
    eng::Engine engine;
    // Built from dir, so it has to be declared after it.
    ModCatalogue catalogue{dir / "streaming"};
    std::unique_ptr<TableTexts> tables;
};

}  // namespace

// Type 0 loads default_0 alone, so default_1 is in the catalogue and still not in the set. hat_0
// is not in the catalogue, yet the load goes on to both sounds and answers true once.
TEST_F(GameResourceManagerTest, LoadsTheSetOneAssetAtATimeInOrder) {
    WriteMod1();
    Start();
    std::vector<std::string> order;
    EXPECT_EQ(Load(Row(1, 0, 0), &order), std::vector<bool>{true});
    EXPECT_EQ(order, (std::vector<std::string>{"Mod1/Atlas/mod1.spriteatlas", "Mod1/Prefab/bg_0.prefab",
                                               "Mod1/Prefab/default_0.prefab", "Mod1/Prefab/drum_0.prefab",
                                               "Mod1/Audio/drum.ogg", "Mod1/Audio/hat.ogg"}));
    auto& set = GameResourceManager::Instance();
    ASSERT_NE(set.CreatePref("drum_0"), nullptr);
    EXPECT_EQ(set.CreatePref("drum_0")->root()->name, "Mod1/Prefab/drum_0");
    EXPECT_EQ(set.CreatePref("hat_0"), nullptr);  // a missing performer is silent
    EXPECT_EQ(set.CreatePref("default_1"), nullptr);
    EXPECT_NE(set.CreateAudio("hat"), nullptr);
    EXPECT_EQ(set.CreateAudio("bass"), nullptr);
    EXPECT_NE(set.GetIcon("drum_icon1_0"), nullptr);
    EXPECT_EQ(set.GetIcon("drum_icon2_0"), nullptr);
}

// The smaller id decides in either order: 3 with 2 and 2 with 3 both give mod2. A second id of 0
// means no partner and is not taken as the smaller, so 5 with 0 gives mod5.
TEST_F(GameResourceManagerTest, TheIconAtlasOfAPairIsTheSmallerId) {
    catalogue.Atlas("Mod2/Atlas/mod2");
    catalogue.Atlas("Mod5/Atlas/mod5");
    Start();
    struct Case {
        ModListTableData row;
        std::string atlas;
    };
    const std::vector<Case> cases{{Row(3, 2, 0), "Mod2/Atlas/mod2.spriteatlas"},
                                  {Row(2, 3, 0), "Mod2/Atlas/mod2.spriteatlas"},
                                  {Row(5, 0, 0), "Mod5/Atlas/mod5.spriteatlas"}};
    auto& set = GameResourceManager::Instance();
    for (const Case& c : cases) {
        // The first two cases use the same atlas and each load adds a reference of its own: the
        // count goes from 0 to 1, then from 1 to 2. The expectation is therefore relative to the
        // count before.
        const int before = Refs(c.atlas);
        bool ok = false;
        auto task = set.LoadAtlasAsync(c.row, [&](bool loaded) { ok = loaded; });
        Run([&] { return task.IsCompleted(); });
        EXPECT_TRUE(ok) << c.atlas;
        EXPECT_EQ(Refs(c.atlas), before + 1) << c.atlas;
        EXPECT_NE(set.iconAtlas(), nullptr);
    }
    // A failed atlas leaves the icons empty.
    bool ok = true;
    // ok starts as true, so only a callback that reports false can clear it. The mod5 atlas of the
    // last case must be gone as well, not left in place.
    auto task = set.LoadAtlasAsync(Row(7, 0, 0), [&](bool loaded) { ok = loaded; });
    Run([&] { return task.IsCompleted(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(set.iconAtlas(), nullptr);
    EXPECT_EQ(set.GetIcon("drum_icon1_0"), nullptr);
}

// Which gap stops the load depends on its place. With default_3 missing the callback answers
// false, the load goes on, and a second answer, true, follows. With default_7 missing, the last of
// eight, or default_0 when it is the only one, the answer is false once and no sound is loaded. A
// missing background ends the load before the defaults.
TEST_F(GameResourceManagerTest, MissingBackgroundOrDefaultsReportFalseAndMayStopBeforeTheSounds) {
    struct Case {
        const char* title;
        int modID;
        int defaultType;
        std::string missing;
        std::vector<bool> answers;
        bool sounds;
    };
    const std::vector<Case> cases{
        {"fourth of eight defaults", 1, 1, "Mod1/Prefab/default_3", {false, true}, true},
        {"eighth of eight defaults", 1, 1, "Mod1/Prefab/default_7", {false}, false},
        {"the single default", 1, 0, "Mod1/Prefab/default_0", {false}, false},
        {"the background", 1, 0, "Mod1/Prefab/bg_0", {false}, false},
        {"no sound rows", 4, 0, "", {true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The cases share one test body, so each rebuilds the fixture's state by hand; the
        // framework's own TearDown still runs after the last.
        TearDown();
        SetUp();
        // A new catalogue forgets the addresses of the case before. Files already written stay on
        // disk, so an asset is missing only in that the catalogue does not list it.
        catalogue = ModCatalogue(dir / "streaming");
        WriteMod1({c.missing});
        // Mod 4 gets no atlas, and its load is still expected to answer true: missing icons do not
        // fail a set.
        for (const char* name : {"bg_0", "default_0"}) catalogue.Template(fmt::format("Mod4/Prefab/{0}", name));
        Start();
        EXPECT_EQ(Load(Row(c.modID, 0, c.defaultType)), c.answers);
        auto& set = GameResourceManager::Instance();
        EXPECT_EQ(set.CreatePref("drum_0") != nullptr, c.sounds);
        EXPECT_EQ(set.CreateAudio("drum") != nullptr, c.sounds);
        if (c.missing == "Mod1/Prefab/bg_0") {
            EXPECT_EQ(Refs("Mod1/Prefab/default_0.prefab"), 0);
        }
    }
}

// Release gives the references back, but objects can still be created from the entries. The next
// load replaces them: mod 4 has no sounds, so drum must be gone afterwards while default_0 is
// there again.
TEST_F(GameResourceManagerTest, ReleaseHandsEverythingBackButKeepsTheEntriesUntilTheNextLoad) {
    WriteMod1();
    for (const char* name : {"bg_0", "default_0"}) catalogue.Template(fmt::format("Mod4/Prefab/{0}", name));
    Start();
    Load(Row(1, 0, 0));
    auto& set = GameResourceManager::Instance();
    set.Release();
    for (const std::string& a : catalogue.addresses()) EXPECT_EQ(Refs(a), 0) << a;
    EXPECT_NE(set.CreatePref("drum_0"), nullptr);
    EXPECT_NE(set.CreateAudio("drum"), nullptr);

    EXPECT_EQ(Load(Row(4, 0, 0)), std::vector<bool>{true});
    EXPECT_EQ(set.CreatePref("drum_0"), nullptr);
    EXPECT_EQ(set.CreateAudio("drum"), nullptr);
    EXPECT_NE(set.CreatePref("default_0"), nullptr);
}
