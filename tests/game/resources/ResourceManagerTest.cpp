/*
 * Runs the resource manager end to end against packaged files in a temporary folder and a loopback
 * server, from boot to the text or audio a caller gets back. A test first writes the packaged
 * lists and files and, where it needs them, the server's, then boots, starts a load and ticks the
 * engine until the callback has come. The lists carry hashes of the stored, still encrypted bytes,
 * so names, hashes and contents have to be built together. Tests with several starts reset the
 * singletons between them and leave the cache folder in place, which is how one start's result
 * reaches the next.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "game/resources/Encryption.h"
#include "game/resources/ResourceManager.h"
#include "tests/game/resources/ResourceTestEnv.h"
#include "tests/support/TestServer.h"

namespace {

using restest::HashOf;

// The stored name hashes the table name together with its ".txt" ending, while the folder stays
// readable. LoadText("Tables/t") is expected to find the file stored under TableFile("t").
std::string TableFile(const std::string& table) { return "Tables/" + Consts::GetBase64Name(table + ".txt"); }

// The key must equal the "content.table_key" setting made in the base SetUp, or the manager could
// not decrypt these tables.
std::string Encrypted(const std::string& text) {
    eng::Bytes bytes = Encryption::Encrypt(eng::Bytes(text.begin(), text.end()), "demokey1");
    return {bytes.begin(), bytes.end()};
}

class ResourceManagerTest : public restest::ResourceTest {
protected:
    // The base SetUp clears all settings, so the server address has to be set after it. The server
    // is a member and already running by then, which is why its address is known here.
    void SetUp() override {
        ResourceTest::SetUp();
        eng::Settings::Set("content.server_url", server.Url("/server"));
    }
    void Serve(const std::string& path, const std::string& body) { server.Serve(path, body); }
    // A server list version 2 of the table group.
    void ServeList(const std::string& list) {
        // The version list names the group list by its hash, so both are built from the same text;
        // a list served with other bytes would not match.
        Serve(Consts::FILE_VERSION(), "Ver:2\n" + group() + "|" + HashOf(list) + "|1\n");
        Serve(group() + ".ver.txt", list);
    }
    // The component's own Update drives the queue here.
    bool Tick(const std::function<bool()>& done, int maxFrames = 3000) {
        // The first 21 frames run without a pause; from then on each sleeps 1 ms, so that 3000
        // frames leave the server and the transfers about three seconds. done() is asked once more
        // after the loop, so a condition met by the last frame still counts.
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            engine.Tick(1.0f / 60);
            if (frame > 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Packages the table group with the given files (name -> stored bytes; nullopt: listed only).
    void PackageTables(const std::vector<std::pair<std::string, std::optional<std::string>>>& tables) {
        // Each entry is name|hash|size. A listed-only table gets the hash and size 0 of an empty
        // text but no file, so the list promises something that the packaged folder lacks. The
        // "resources" group is packaged empty beside it.
        std::string manifest = "Ver:1|FileCount:" + std::to_string(tables.size()) + "\n";
        for (const auto& [name, content] : tables) {
            manifest +=
                name + "|" + HashOf(content.value_or("")) + "|" + std::to_string(content.value_or("").size()) + "\n";
            if (content) Packaged(group() + "/" + name, *content);
        }
        PackagedSet(1, {{group(), manifest}, {"resources", "Ver:1|FileCount:0\n"}});
    }
    // A failed ASSERT in here leaves only Boot, not the test that called it.
    void Boot() {
        bool booted = false;
        ResourceManager::Instance().BeginInit([&] { booted = true; });
        ASSERT_TRUE(Tick([&] { return booted; }));
    }

    restest::FileServer server;
};

TEST_F(ResourceManagerTest, LoadAllConfigCountsMissingAndUndecryptableTables) {
    // One table of each kind: readable, listed without a file, and present but not decryptable.
    // The two bad ones must still be counted, or the completion callback would never come.
    PackageTables({{TableFile("sample"), testsupport::ReadFile(restest::kFixtures / "sample.enc")},
                   {TableFile("missing"), std::nullopt},
                   {TableFile("broken"), "not a cipher text"}});
    Boot();
    eng::LogCapture log;
    int finished = 0;
    ResourceManager::Instance().LoadAllConfig([&] { ++finished; });
    ASSERT_TRUE(Tick([&] { return finished > 0; }));
    // Thirty more frames give a second completion call the time to show up; the wait above ends at
    // the first one and could not tell.
    Tick([] { return false; }, 30);
    EXPECT_EQ(finished, 1);
    const std::string sample = testsupport::ReadFile(restest::kFixtures / "sample.txt");
    EXPECT_EQ(ResourceManager::Instance().LoadText("Tables/sample"), sample);
    EXPECT_EQ(ResourceManager::Instance().LoadText("Tables/sample.txt"), sample);
    EXPECT_FALSE(ResourceManager::Instance().LoadText("Tables/missing"));
    EXPECT_FALSE(ResourceManager::Instance().LoadText("Tables/broken"));
    EXPECT_TRUE(log.ContainsSubstring(TableFile("missing")));
    EXPECT_TRUE(log.ContainsSubstring("(Res) table file cannot be decrypted: " + TableFile("broken")));
}

// No frame runs between LoadAllConfig and the check, so with nothing to load the callback must
// come from inside the call itself.
TEST_F(ResourceManagerTest, EmptyTableGroupFinishesAtOnce) {
    PackageTables({});
    Boot();
    int finished = 0;
    ResourceManager::Instance().LoadAllConfig([&] { ++finished; });
    EXPECT_EQ(finished, 1);
}

TEST_F(ResourceManagerTest, BootWithoutServerStillFinishes) {
    // Replaces the address from SetUp and has to come before Boot, which starts the initialisation
    // that uses it.
    eng::Settings::Set("content.server_url", "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()));
    PackageTables({{TableFile("t"), Encrypted("a\tb")}});
    Boot();
    int finished = 0;
    ResourceManager::Instance().LoadAllConfig([&] { ++finished; });
    ASSERT_TRUE(Tick([&] { return finished == 1; }));
    EXPECT_EQ(ResourceManager::Instance().LoadText("Tables/t"), "a\tb");
}

// Download addresses are templates with {0} for the file, so braces in the configured address
// could be mistaken for a placeholder. Only the boot report is checked here.
TEST_F(ResourceManagerTest, ServerAddressWithBracesOfItsOwnStillBoots) {
    eng::Settings::Set("content.server_url", server.Url("/server/{1}"));
    PackageTables({{TableFile("t"), Encrypted("a\tb")}});
    Boot();
}

TEST_F(ResourceManagerTest, ChangedTableIsDownloadedInTheBackgroundForTheNextStart) {
    PackageTables({{TableFile("t"), Encrypted("old")}});
    const std::string fresh = Encrypted("new");
    ServeList("Ver:2|FileCount:1\n" + TableFile("t") + "|" + HashOf(fresh) + "|" + std::to_string(fresh.size()) + "\n");
    Serve(group() + "/" + TableFile("t"), fresh);
    eng::LogCapture log;
    int finished = 0;
    ResourceManager::Instance().BeginInit([&] { ResourceManager::Instance().LoadAllConfig([&] { ++finished; }); });
    // Loading finishes with the old copy while the download is still under way, so finished alone
    // would end the wait too early. The cached group list ending in "|2" shows that the new state
    // of the table has been stored.
    ASSERT_TRUE(Tick([&] { return finished == 1 && ReadCached(group() + ".ver.txt").ends_with("|2\n"); }));
    EXPECT_TRUE(log.ContainsSubstring("Backgroud Update File Is " + Consts::GetBase64Name("t.txt")));
    // This run keeps the copy that was current when it began.
    EXPECT_EQ(ResourceManager::Instance().LoadText("Tables/t"), "old");
    EXPECT_EQ(testsupport::ReadFile(cache() / group() / TableFile("t")), fresh);
}

// The real game runs with --data-dir data; folders may hold any character.
TEST_F(ResourceManagerTest, TablesAreReadFromOddlyNamedFoldersAndARelativeDataFolder) {
    namespace fs = std::filesystem;
    const fs::path packaged = tmp / "pack #1 100%";
    // Packaged() writes to tmp/"sa", so the link makes the same files appear under the odd name
    // without a second set of helpers.
    fs::create_directory_symlink(tmp / "sa", packaged);
    const fs::path data = tmp / "my data #2 %41";
    // Overrides the folders set by the base SetUp. From here on cache() points at a folder this
    // test does not use, so the final check builds its path from data.
    eng::Paths::Init(fs::relative(data, fs::current_path()), packaged, tmp / "res");
    const std::string fresh = Encrypted("new");
    PackageTables({{TableFile("t"), Encrypted("old")}});
    ServeList("Ver:2|FileCount:1\n" + TableFile("t") + "|" + HashOf(fresh) + "|" + std::to_string(fresh.size()) + "\n");
    Serve(group() + "/" + TableFile("t"), fresh);
    // The first start reads the packaged copy and downloads the new one; the second reads the cache.
    for (const char* expected : {"old", "new"}) {
        SCOPED_TRACE(expected);
        ResmgrNative::ResetForTests();
        ResourceManager::ResetForTests();
        int finished = 0;
        ResourceManager::Instance().BeginInit([&] { ResourceManager::Instance().LoadAllConfig([&] { ++finished; }); });
        // Waiting for the queue to run empty lets the first start's download reach the cache.
        // Resetting as soon as loading finished could cut it off, and the second start would read
        // "old" again.
        ASSERT_TRUE(Tick([&] {
            return finished == 1 && ResmgrNative::Instance().runnerCount() == 0 &&
                   ResmgrNative::Instance().taskCount() == 0;
        }));
        EXPECT_EQ(ResourceManager::Instance().LoadText("Tables/t"), expected);
    }
    EXPECT_EQ(testsupport::ReadFile(data / "vercache" / group() / TableFile("t")), fresh);
}

// The server holds no files in this test, so healing can only draw on the packaged copy.
TEST_F(ResourceManagerTest, CachedTableThatIsGoneOrDamagedIsHealed) {
    const std::string fresh = Encrypted("new");
    struct Case {
        const char* what;
        std::optional<std::string> cached;    // nullopt: deleted
        std::optional<std::string> packaged;  // nullopt: not packaged
        std::optional<std::string> text;      // read this run
        ResState state;
        bool marked;
    };
    std::string damaged = fresh;
    // Flipping one bit keeps the length, so the size still agrees with the list and only the hash
    // gives the damage away.
    damaged[3] ^= 1;
    const std::vector<Case> cases = {
        {"deleted, packaged copy is the same", std::nullopt, fresh, "new", ResState_UseLocal, false},
        {"deleted, packaged copy is older", std::nullopt, Encrypted("old"), "old", ResState_UseLocal, true},
        {"damaged, nothing packaged", damaged, std::nullopt, std::nullopt, ResState_UseRemote, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied, since a table or list left by the case before would hide that
        // this one has none.
        std::filesystem::remove_all(tmp / "sa");
        std::filesystem::remove_all(cache());
        PackageTables({{TableFile("t"), c.packaged}});
        Cached("vercache.ver.txt", "Ver:1\n" + group() + "|gh|1\n");
        // The cached list vouches for the fresh table with its hash and size, whatever the cache
        // folder really holds.
        Cached(group() + ".ver.txt", "Ver:1|FileCount:1\n" + TableFile("t") + "|" + HashOf(fresh) + "|" +
                                         std::to_string(fresh.size()) + "|2\n");
        if (c.cached) Cached(group() + "/" + TableFile("t"), *c.cached);
        // The cache is prepared once, before this loop, so the second start works from what the
        // first one stored. Clearing loadedTexts keeps a text read earlier from answering for this
        // start.
        for (int start = 0; start < 2; ++start) {
            ResmgrNative::ResetForTests();
            ResourceManager::ResetForTests();
            ResourceManager::Instance().loadedTexts.clear();
            Boot();
            int finished = 0;
            ResourceManager::Instance().LoadAllConfig([&] { ++finished; });
            ASSERT_TRUE(Tick([&] { return finished == 1; }));
            // The mended state is stored: the next start reads the same.
            EXPECT_EQ(ResourceManager::Instance().LoadText("Tables/t"), c.text);
            auto info = ResmgrNative::Instance().GetResInfo(group(), TableFile("t"));
            EXPECT_EQ(info->state, c.state);
            EXPECT_EQ(info->needupdate, c.marked);
        }
    }
}

TEST_F(ResourceManagerTest, AudioIsReadUnderItsHashedNameAndKept) {
    // A tenth of a second of real decoded audio, stored as the mod's sound "x".
    const std::string stored = "Audio/Mod3/" + Consts::GetBase64Name("x") + ".mp3";
    // 9600 values are 4800 stereo frames, which at 48000 per second last the 0.1 s checked below.
    // The bytes are WAV although the stored name ends in ".mp3", so the ending must not keep the
    // clip from decoding.
    std::vector<float> samples(2 * 4800, 0.25f);
    ASSERT_TRUE(eng::WavWriter::Write(tmp / "x.wav", samples, 48000, eng::WavSampleFormat::Pcm16));
    const std::string wav = testsupport::ReadFile(tmp / "x.wav");
    Packaged("resources/" + stored, wav);
    PackagedSet(1, {{group(), "Ver:1|FileCount:0\n"},
                    {"resources",
                     "Ver:1|FileCount:1\n" + stored + "|" + HashOf(wav) + "|" + std::to_string(wav.size()) + "\n"}});
    Boot();
    std::shared_ptr<eng::AudioClip> clip;
    // An empty error means success, so the start value has to be a text that stands for "no
    // callback yet".
    std::string error = "not called";
    ResourceManager::Instance().LoadAudio(
        3, "x", [&](auto c, const std::string& e) { clip = c, error = e; }, nullptr);
    ASSERT_TRUE(Tick([&] { return error != "not called"; }));
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->length(), 0.1f, 0.001f);
    EXPECT_TRUE(ResourceManager::Instance().IsLoaded(3, "x"));
    EXPECT_FALSE(ResourceManager::Instance().IsLoaded(3, "y"));
    bool again = false;
    // No frame runs before the check: a clip already loaded must be handed over within the call,
    // and as the same object rather than a second decoded copy.
    ResourceManager::Instance().LoadAudio(
        3, "x", [&](auto c, const std::string&) { again = c == clip; }, nullptr);
    EXPECT_TRUE(again);
}

TEST_F(ResourceManagerTest, UrlDownloadHandsOnTextOrNothing) {
    Serve("list.txt", "US\nGB\n");
    std::vector<std::optional<std::string>> got;
    ResourceManager::Instance().urlDownload(
        server.Url("/server/list.txt"), [&](auto text) { got.push_back(text); }, 5);
    ResourceManager::Instance().urlDownload(
        server.Url("/server/none.txt"), [&](auto text) { got.push_back(text); }, 5);
    ASSERT_TRUE(Tick([&] { return got.size() == 2; }));
    // The two downloads may finish in either order, so the results are searched for rather than
    // compared by position. The file that is not served answers 404 and must arrive as nullopt,
    // not as an empty or error text.
    EXPECT_NE(std::find(got.begin(), got.end(), std::optional<std::string>("US\nGB\n")), got.end());
    EXPECT_NE(std::find(got.begin(), got.end(), std::nullopt), got.end());
}

}  // namespace
