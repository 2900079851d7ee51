// The content build publishes what each remote file is with the catalogue.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/CatalogueFile.h"
#include "engine/crypto/Hash.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"
#include "tools/content/ContentBuilder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The tree gen leaves: a packaged catalogue with a packaged, a remote and a remote atlas entry,
// and the remote files under cdn/.
class CatalogueFactsTest : public ::testing::Test {
protected:
    // Settings is used through static calls, so it is cleared on both sides of a test to keep
    // values from leaking into the next. The app version set here is the one in the remote
    // catalogue's path below. The catalogue itself names loop.ogg and mod5.atlas.json; mod5.png is
    // named only inside the atlas, so a build has to open the atlas to learn of it.
    void SetUp() override {
        eng::Settings::Clear();
        eng::Settings::Set("app.version", "2.3.4");
        eng::Settings::Set("content.table_key", "testkey8");
        WriteFile(_dir / "src" / "tables" / "a.txt", "k\tv\n1\tone\n");
        WriteFile(out / "StreamingAssets" / "aa" / "t.prefab.json", "{}");
        WriteFile(out / "cdn" / "Mod5" / "loop.ogg", "OggS and a loop");
        WriteFile(out / "cdn" / "Mod5" / "mod5.atlas.json", R"({"image": "mod5.png", "sprites": {}})");
        WriteFile(out / "cdn" / "Mod5" / "mod5.png", "\x89PNG and pixels");
        WriteFile(packagedCatalogue, R"({"custom_version": "v1", "assets": {
            "T.prefab": {"file": "t.prefab.json", "kind": "template", "location": "packaged"},
            "Mod5/Audio/loop.ogg": {"file": "Mod5/loop.ogg", "kind": "audio", "location": "remote"},
            "Mod5/Atlas/mod5.spriteatlas": {"file": "Mod5/mod5.atlas.json", "kind": "atlas", "location": "remote"}}})");
    }
    void TearDown() override { eng::Settings::Clear(); }

    void Build(bool bump = false) { ContentBuilder({_dir / "src", out, bump}).Build(); }
    static std::string HashOf(const std::string& bytes) {
        return eng::Hash::Sha1Base64({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    // The catalogue as the game reads it.
    static eng::CatalogueFile Read(const fs::path& file) {
        std::string error;
        // A load that fails is reported with its reason and yields an empty catalogue, so a caller
        // stops at its own size or null check instead of reading an empty optional.
        auto catalogue = eng::CatalogueFile::Load(file, "/app", "/cache", &error);
        EXPECT_TRUE(catalogue) << error;
        return catalogue.value_or(eng::CatalogueFile{});
    }
    // An ASSERT that fails leaves this helper but not the test that called it, so the second
    // catalogue is still checked when the first one is wrong.
    void ExpectFactsOfTheFiles(const fs::path& file) {
        SCOPED_TRACE(file.string());
        const eng::CatalogueFile catalogue = Read(file);
        ASSERT_EQ(catalogue.entries().size(), 3u);
        const auto* loop = catalogue.Find("Mod5/Audio/loop.ogg");
        ASSERT_TRUE(loop && loop->facts);
        // The file holds "OggS and a loop", which is 15 bytes.
        EXPECT_EQ(loop->facts->size, 15u);
        EXPECT_EQ(loop->facts->hash, HashOf(ReadFile(out / "cdn" / "Mod5" / "loop.ogg")));
        // One atlas entry stands for two remote files: facts describes the atlas JSON and
        // imageFacts the picture it points to.
        const auto* atlas = catalogue.Find("Mod5/Atlas/mod5.spriteatlas");
        ASSERT_TRUE(atlas && atlas->facts && atlas->imageFacts);
        EXPECT_EQ(atlas->facts->hash, HashOf(ReadFile(out / "cdn" / "Mod5" / "mod5.atlas.json")));
        EXPECT_EQ(atlas->imageFacts->size, ReadFile(out / "cdn" / "Mod5" / "mod5.png").size());
        EXPECT_EQ(atlas->imageFacts->hash, HashOf(ReadFile(out / "cdn" / "Mod5" / "mod5.png")));
        EXPECT_FALSE(catalogue.Find("T.prefab")->facts) << "packaged files come with the app";
    }

    testsupport::TempDir _dir;
    // Members are initialised in the order they are declared, so _dir has to stay above out, and
    // out above the two catalogue paths built from it.
    fs::path out = _dir / "out";
    fs::path packagedCatalogue = out / "StreamingAssets" / "aa" / "catalog.json";
    fs::path remoteCatalogue = out / "cdn" / "Vormel2_2.3.4" / "Android" / "catalog_2.3.4.json";
};

TEST_F(CatalogueFactsTest, BothCataloguesGiveEachRemoteFilesSizeAndHash) {
    Build();
    ExpectFactsOfTheFiles(packagedCatalogue);
    ExpectFactsOfTheFiles(remoteCatalogue);
    // The build writes its facts into the catalogue it also reads, so the second run starts from
    // the first one's output and must give the same bytes.
    const std::string once = ReadFile(packagedCatalogue);
    Build();
    EXPECT_EQ(ReadFile(packagedCatalogue), once) << "a second build changes nothing";
}

// A bumped build publishes the changed file's facts and leaves the shipped catalogue as it was.
TEST_F(CatalogueFactsTest, ABumpedBuildLeavesTheShippedCatalogue) {
    Build();
    const std::string shipped = ReadFile(packagedCatalogue);
    // The file grows from 15 to 22 bytes, so the facts of the first build no longer fit it.
    WriteFile(out / "cdn" / "Mod5" / "loop.ogg", "OggS and a longer loop");
    Build(true);
    EXPECT_EQ(ReadFile(packagedCatalogue), shipped);
    const eng::CatalogueFile remote = Read(remoteCatalogue);
    const auto* loop = remote.Find("Mod5/Audio/loop.ogg");
    ASSERT_TRUE(loop && loop->facts);
    EXPECT_EQ(loop->facts->hash, HashOf("OggS and a longer loop"));
}

TEST_F(CatalogueFactsTest, ARemoteFileThatIsNotThereFailsTheBuild) {
    for (const char* missing : {"loop.ogg", "mod5.png"}) {
        SCOPED_TRACE(missing);
        // The bytes are put back at the end of the round, so that each round lacks exactly one
        // file.
        const std::string bytes = ReadFile(out / "cdn" / "Mod5" / missing);
        fs::remove(out / "cdn" / "Mod5" / missing);
        try {
            Build();
            ADD_FAILURE() << "built without " << missing;
        } catch (const std::runtime_error& e) {
            // The message has to give the path below cdn, for example Mod5/loop.ogg, so that it
            // tells which file to supply.
            EXPECT_NE(std::string(e.what()).find(std::string("Mod5/") + missing), std::string::npos) << e.what();
        }
        WriteFile(out / "cdn" / "Mod5" / missing, bytes);
    }
}

}  // namespace
