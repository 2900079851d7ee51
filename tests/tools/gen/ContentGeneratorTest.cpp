/*
 * Runs the content generator on a small source folder and checks what lands in the output:
 * catalogue, atlases, prefabs and audio. Tests of the Generated suite share one output tree, made
 * once before the first of them, and only read it, so they can run in any order. Each gets its own
 * Engine, with the UI and animation types registered before it loads a prefab. The
 * ContentGeneratorTest cases build a fixture of their own, because they change inputs, damage
 * outputs or generate more than once.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AtlasFile.h"
#include "engine/assets/CatalogueFile.h"
#include "engine/core/Engine.h"
#include "engine/template/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiTypes.h"
#include "tests/tools/gen/GenFixture.h"
#include "tools/gen/ContentGenerator.h"

using namespace eng;
using gentest::GenFixture;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kDaySounds = {"day_kick", "day_hum", "day_bass"};
const std::vector<std::string> kNightSounds = {"night_kick", "night_vox", "night_pad"};

// Maps each regular file's path, relative to root and with forward slashes, to its whole contents,
// so trees under different roots can be compared. Directories are skipped, which means an extra
// empty folder goes unnoticed.
std::map<std::string, std::string> Tree(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (!e.is_regular_file()) continue;
        // Binary mode keeps newline translation from hiding a difference between bytes.
        std::ifstream in(e.path(), std::ios::binary);
        files[fs::relative(e.path(), root).generic_string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

struct Generated : ::testing::Test {
    // Generation happens once for the whole suite; a test that altered these files would change
    // what the tests after it see.
    static void SetUpTestSuite() {
        fixture = new GenFixture();
        fixture->Generate();
    }
    static void TearDownTestSuite() { delete fixture; }
    // GoogleTest constructs the fixture object, and with it the engine member, before calling
    // this, so the types are registered while an Engine exists and before any test body loads a
    // prefab.
    void SetUp() override {
        RegisterUiTypes();
        RegisterAnimTypes();
    }

    // Load(2, "default_3") reads Mod2/Prefab/default_3.prefab.json under aa(); the catalogue
    // address of the same prefab ends in ".prefab", without ".json".
    static std::shared_ptr<Template> Load(int mod, const std::string& name) {
        return Template::LoadFile(fixture->aa() / ("Mod" + std::to_string(mod)) / "Prefab" / (name + ".prefab.json"));
    }
    static std::shared_ptr<SpriteAtlas> Atlas(const fs::path& table) {
        std::string error;
        auto atlas = AtlasFile::Load(table, &error);
        EXPECT_TRUE(atlas) << error;
        return atlas;
    }
    // Every sprite an image or a sprite track names must be in the atlas the image names.
    static void ExpectSpritesExist(GameObject* object, const std::string& where) {
        // A failed ASSERT in a helper leaves only the helper, so the calling test still goes on to
        // its next object.
        auto* image = object->GetComponent<ui::Image>();
        ASSERT_NE(image, nullptr) << where;
        // The image's atlas reference is a path below aa() without its extension:
        // "Mod1/Atlas/mod1" would become "Mod1/Atlas/mod1.atlas.json".
        const auto atlas = Atlas(fixture->aa() / (image->spriteRef.atlas + ".atlas.json"));
        ASSERT_TRUE(atlas) << where;
        EXPECT_TRUE(atlas->GetSprite(image->spriteRef.name)) << where << ": " << image->spriteRef.name;
        auto* animator = object->GetComponent<Animator>();
        // An image without an animator is accepted here; tests that need one assert it themselves
        // before calling.
        if (!animator) return;
        for (const auto& clip : animator->animationClips())
            for (const auto& track : clip->tracks)
                for (const auto& frame : track.frames) EXPECT_TRUE(atlas->GetSprite(frame)) << where << ": " << frame;
    }

    Engine engine;
    static GenFixture* fixture;
};

GenFixture* Generated::fixture = nullptr;

TEST_F(Generated, CataloguesEveryAssetOfEachModUnderItsAddress) {
    std::string error;
    const auto cat =
        CatalogueFile::Load(fixture->aa() / "catalog.json", fixture->aa(), fixture->out() / "cache", &error);
    ASSERT_TRUE(cat) << error;
    ASSERT_TRUE(cat->customVersion());
    // Addresses that must be present whatever the sounds are called; the loops below add mod 2's
    // eight default characters, then a prefab and an audio clip for each sound.
    std::vector<std::pair<std::string, AssetKind>> wanted = {
        {"Mod1/Prefab/bg_0.prefab", AssetKind::Template},
        {"Mod2/Prefab/bg_0.prefab", AssetKind::Template},
        {"Mod1/Prefab/default_0.prefab", AssetKind::Template},
        {"Mod1/Atlas/mod1.spriteatlas", AssetKind::Atlas},
        {"LocalUI/Atlas/gameUILayer.spriteatlas", AssetKind::Atlas},
        {"LocalUI/Atlas/mainLayer.spriteatlas", AssetKind::Atlas},
        {"LocalUI/Prefabs/Layers/TipWindow.prefab", AssetKind::Template}};
    for (int i = 0; i < 8; ++i)
        wanted.emplace_back("Mod2/Prefab/default_" + std::to_string(i) + ".prefab", AssetKind::Template);
    for (const auto& [mod, sounds] : {std::pair{1, kDaySounds}, std::pair{2, kNightSounds}})
        for (const auto& s : sounds) {
            wanted.emplace_back("Mod" + std::to_string(mod) + "/Prefab/" + s + "_0.prefab", AssetKind::Template);
            wanted.emplace_back("Mod" + std::to_string(mod) + "/Audio/" + s + ".ogg", AssetKind::Audio);
        }
    for (const auto& [address, kind] : wanted) {
        // Find gives null for an unknown address, so the ASSERT has to come before the entry is
        // read; it also ends the test at the first missing address.
        const CatalogueEntry* e = cat->Find(address);
        ASSERT_NE(e, nullptr) << address;
        EXPECT_EQ(e->kind, kind) << address;
        EXPECT_EQ(e->location, AssetLocation::Packaged) << address;
        EXPECT_TRUE(fs::is_regular_file(e->path)) << address;
    }
    // The pair shares the icon atlas of the smaller id; only defaultType 1 has more than one default.
    EXPECT_EQ(cat->Find("Mod2/Atlas/mod2.spriteatlas"), nullptr);
    EXPECT_EQ(cat->Find("Mod1/Prefab/default_1.prefab"), nullptr);
    // A remote entry is looked up by its file member below the "cdn" folder of the output, whereas
    // the packaged entries above are checked through their path.
    const CatalogueEntry* remote = cat->Find("Assets/RemoteResources/Remote/Atlas/RemoteUI.spriteatlas");
    ASSERT_NE(remote, nullptr);
    EXPECT_EQ(remote->location, AssetLocation::Remote);
    EXPECT_TRUE(fs::is_regular_file(fixture->out() / "cdn" / remote->file));
}

TEST_F(Generated, AtlasesHoldTheIconsCoversAndSwitchSprites) {
    // Icons of both mods are expected in mod 1's atlas, under names such as "day_kick_icon1_0" and
    // "night_pad_icon2_0".
    const auto icons = Atlas(fixture->aa() / "Mod1/Atlas/mod1.atlas.json");
    ASSERT_TRUE(icons);
    for (const auto& sounds : {kDaySounds, kNightSounds})
        for (const auto& s : sounds) {
            EXPECT_TRUE(icons->GetSprite(s + "_icon1_0")) << s;
            EXPECT_TRUE(icons->GetSprite(s + "_icon2_0")) << s;
        }
    const auto stage = Atlas(fixture->aa() / "LocalUI/Atlas/gameUILayer.atlas.json");
    ASSERT_TRUE(stage);
    EXPECT_TRUE(stage->GetSprite("vm_yxn_btn_sun"));
    EXPECT_TRUE(stage->GetSprite("vm_yxn_btn_moon"));
    const auto main = Atlas(fixture->aa() / "LocalUI/Atlas/mainLayer.atlas.json");
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->GetSprite("cover_day"));
    EXPECT_TRUE(main->GetSprite("cover_night"));
    // The card's cover must be in the remote atlas and stay out of the packaged one; checking only
    // its presence in the remote atlas would let a duplicate through.
    EXPECT_FALSE(main->GetSprite("cover_card"));
    const auto remote = Atlas(fixture->out() / "cdn/Assets/RemoteResources/Remote/Atlas/RemoteUI.atlas.json");
    ASSERT_TRUE(remote);
    EXPECT_TRUE(remote->GetSprite("cover_card"));
}

TEST_F(Generated, PerformersHaveAMaskAnAnimatedImageWithAnim1AndPauseAndWaitBadges) {
    for (const auto& [mod, sounds] : {std::pair{1, kDaySounds}, std::pair{2, kNightSounds}})
        for (const auto& s : sounds) {
            // The template is held for the whole loop body because root and the objects found
            // below it are used as bare pointers.
            const auto t = Load(mod, s + "_0");
            const std::string where = "Mod" + std::to_string(mod) + " " + s;
            GameObject* root = t->root();
            ASSERT_NE(root->Find("mask"), nullptr) << where;
            EXPECT_NE(root->Find("mask")->GetComponent<RectMask2D>(), nullptr) << where;
            GameObject* image = root->Find("mask/image");
            ASSERT_NE(image, nullptr) << where;
            auto* animator = image->GetComponent<Animator>();
            ASSERT_NE(animator, nullptr) << where;
            EXPECT_TRUE(animator->HasState(0, "anim1")) << where;
            // The performance spans the whole clip, so "anim1" from 0.5 is the second half.
            const bool halves = s == "day_hum" || s == "night_vox";
            // With a 2.4 s loop, "day_hum" and "night_vox" need a 4.8 s clip and the other four
            // sounds a 2.4 s one; the tolerance covers float rounding.
            EXPECT_NEAR(animator->controller->FindState("anim1")->clip->length,
                        GenFixture::kLoopTime * (halves ? 2 : 1), 1e-4)
                << where;
            EXPECT_NE(root->Find("pause"), nullptr) << where;
            ASSERT_NE(root->Find("wait"), nullptr) << where;
            ExpectSpritesExist(image, where);
            ExpectSpritesExist(root->Find("pause"), where);
            ExpectSpritesExist(root->Find("wait"), where);
        }
}

TEST_F(Generated, DefaultCharactersHaveASelectAndOneIdleStatePerClip) {
    std::vector<std::pair<int, std::string>> defaults = {{1, "default_0"}};
    // Mod 1 has the single "default_0", while mod 2 has "default_0" to "default_7".
    for (int i = 0; i < 8; ++i) defaults.emplace_back(2, "default_" + std::to_string(i));
    for (const auto& [mod, name] : defaults) {
        const auto t = Load(mod, name);
        const std::string where = "Mod" + std::to_string(mod) + " " + name;
        ASSERT_NE(t->root()->Find("select"), nullptr) << where;
        GameObject* image = t->root()->Find("image");
        ASSERT_NE(image, nullptr) << where;
        auto* animator = image->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr) << where;
        const size_t clips = animator->animationClips().size();
        EXPECT_GE(clips, 2u) << where;
        // State names count from "1", not "0": an animator with three clips must have the states
        // "1", "2" and "3".
        for (size_t n = 1; n <= clips; ++n)
            EXPECT_TRUE(animator->HasState(0, std::to_string(n))) << where << " state " << n;
        ExpectSpritesExist(image, where);
    }
    // The temporary template lives until the end of this full expression, so its root remains
    // valid during the call.
    ExpectSpritesExist(Load(2, "bg_0")->root(), "Mod2 bg_0");
}

TEST(ContentGeneratorTest, GeneratesTheSameBytesTwice) {
    GenFixture fixture;
    fixture.Generate("a");
    fixture.Generate("b");
    const auto a = Tree(fixture.out("a")), b = Tree(fixture.out("b"));
    // Equal counts, together with every name of a being found in b, prove that both trees hold the
    // same set of files.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files into the
        // log.
        EXPECT_TRUE(bytes == b.at(name)) << name << " differs";
    }
}

TEST(ContentGeneratorTest, SkipsUnchangedInputsAndRedoesChangedOnes) {
    GenFixture fixture;
    // Run is called directly because the fixture's Generate forces every run, which would never
    // skip. The steps below build on each other: each expects the run before it to have left the
    // output up to date.
    gen::GenOptions o{fixture.src(), fixture.out(), "tool-1", false};
    EXPECT_FALSE(gen::ContentGenerator::Run(o).skipped);
    EXPECT_TRUE(gen::ContentGenerator::Run(o).skipped);

    o.toolIdentity = "tool-2";  // a rebuilt generator
    EXPECT_FALSE(gen::ContentGenerator::Run(o).skipped);

    // Inputs and tool identity are unchanged here, so only a look at the output itself can reveal
    // that work is needed.
    fs::remove(fixture.aa() / "Mod1/Audio/day_kick.ogg");  // output damaged by hand
    EXPECT_FALSE(gen::ContentGenerator::Run(o).skipped);
    EXPECT_TRUE(fs::exists(fixture.aa() / "Mod1/Audio/day_kick.ogg"));

    // A sound dropped from its table leaves no stale files behind.
    testsupport::WriteFile(fixture.src() / "tables" / "modTable_1.txt",
                           "index\tmodName\tstateMod\tunlockType\n1\tday_kick\t1\t0\n2\tday_hum\t1\t0\n");
    // The new table keeps "day_kick" and "day_hum" but not "day_bass", whose audio, prefab and
    // catalogue mention must all be gone afterwards.
    EXPECT_FALSE(gen::ContentGenerator::Run(o).skipped);
    EXPECT_FALSE(fs::exists(fixture.aa() / "Mod1/Audio/day_bass.ogg"));
    EXPECT_FALSE(fs::exists(fixture.aa() / "Mod1/Prefab/day_bass_0.prefab.json"));
    EXPECT_EQ(testsupport::ReadFile(fixture.aa() / "catalog.json").find("day_bass"), std::string::npos);
}

TEST(ContentGeneratorTest, RefusesASoundNameThatIsNoPlainFileName) {
    GenFixture fixture;
    // Replaces the table the fixture's constructor wrote, so this must come after construction and
    // before Generate.
    testsupport::WriteFile(fixture.src() / "tables" / "modTable_1.txt",
                           "index\tmodName\tstateMod\tunlockType\n1\t../../escape\t1\t0\n");
    try {
        fixture.Generate();
        FAIL() << "generated a file outside its folder";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("../../escape"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(fixture.out() / "escape.ogg"));
}

}  // namespace
