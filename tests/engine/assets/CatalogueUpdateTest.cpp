/*
 * Tests catalogue updates and remote assets against a local HTTP server that serves a folder of
 * the test's temporary directory. The expected order is to initialize, check a URL for a newer
 * version, and then apply the ids the check returned; only then do the remote addresses exist.
 * Fetched files are kept in a cache folder, which the request counts of the server make visible.
 * Failed checks fault their task, whereas failed updates and loads return false or an empty asset.
 */
#include <map>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/engine/assets/CatalogueFixture.h"
#include "tests/support/TestServer.h"

using namespace eng;

namespace assettest {

namespace {

constexpr const char* kRemoteAtlas = "Remote/Atlas/RemoteUI.spriteatlas";
constexpr const char* kRemoteClip = "Mod2/Audio/loop.ogg";

// Serves the cdn folder on 127.0.0.1 and counts the requests per path.
class CdnServer {
public:
    explicit CdnServer(const std::filesystem::path& folder) {
        // The folder must exist first, because mounting a directory that is not there fails.
        std::filesystem::create_directories(folder);
        if (!_server.server().set_mount_point("/cdn", folder.string()))
            throw std::runtime_error("cannot serve " + folder.string());
        // The logger runs on the server's threads while the test reads the counts, hence the lock.
        // It is installed before Start so that no request goes uncounted.
        _server.server().set_logger([this](const httplib::Request& request, const httplib::Response&) {
            std::lock_guard lock(_mutex);
            ++_hits[request.path];
        });
        _server.Start();
    }
    std::string Url(const std::string& path) const { return _server.Url(path); }
    int Hits(const std::string& path) {
        std::lock_guard lock(_mutex);
        // A path never requested gives 0, but the lookup also inserts it, which is why this method
        // is not const.
        return _hits[path];
    }

private:
    std::mutex _mutex;
    std::map<std::string, int> _hits;
    nettest::TestServer _server;  // last: stopped before the counts its logger writes
};

}  // namespace

// The content-delivery folder holds a newer catalogue (1.1.0) that adds remote files.
class CatalogueUpdateTest : public CatalogueTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it sets the paths and resets the catalogue.
        CatalogueTest::SetUp();
        WriteAtlas(cdn / "Remote/Atlas", "RemoteUI");
        WriteClip(cdn / "Mod2/loop.wav");
        // The file name says 1.0.0 but the content says 1.1.0, and it is the content that the
        // check compares. "Mod2/gone.wav" is listed but not written, so fetching it gives a 404.
        testsupport::WriteFile(cdn / "Vormel2_1.0.0/Android/catalog_1.0.0.json",
                               R"({"custom_version": "1.1.0", "assets": {
            "LocalUI/Prefabs/Layers/MainLayer.prefab": {"file": "LocalUI/Prefabs/Layers/MainLayer.prefab.json", "kind": "template"},
            "Remote/Atlas/RemoteUI.spriteatlas": {"file": "Remote/Atlas/RemoteUI.atlas.json", "kind": "atlas", "location": "remote"},
            "Mod2/Audio/loop.ogg": {"file": "Mod2/loop.wav", "kind": "audio", "location": "remote"},
            "Mod2/Audio/gone.ogg": {"file": "Mod2/gone.wav", "kind": "audio", "location": "remote"}}})");
        testsupport::WriteFile(cdn / "same.json", R"({"custom_version": "1.0.0", "assets": {}})");
        testsupport::WriteFile(cdn / "garbage.txt", "<html>not json</html>");
        // Remote entries hold only relative names, which are fetched from below this base URL.
        Settings::Set("content.cdn_url", server.Url("/cdn"));
    }

    std::string RemoteCatalogue() const { return server.Url("/cdn/Vormel2_1.0.0/Android/catalog_1.0.0.json"); }

    std::filesystem::path cdn = dir / "cdn";
    // Declared after cdn because its initializer uses that path; it is also destroyed first, so
    // the server stops before the folder goes away.
    CdnServer server{cdn};
};

TEST_F(CatalogueUpdateTest, NewerRemoteCatalogueIsFetchedAppliedAndServesRemoteFiles) {
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    // The same version as the loaded one, so there is nothing to update and the list is empty.
    EXPECT_TRUE(Await(catalogue().CheckForCatalogUpdates(server.Url("/cdn/same.json"))).empty());

    const auto ids = Await(catalogue().CheckForCatalogUpdates(RemoteCatalogue()));
    EXPECT_EQ(ids, std::vector<std::string>{AddressableCatalogue::kMainCatalogue});
    EXPECT_EQ(catalogue().LoadedVersion(), "1.0.0") << "a check alone changes nothing";
    ASSERT_TRUE(Await(catalogue().UpdateCatalogs(ids)));
    EXPECT_EQ(catalogue().LoadedVersion(), "1.1.0");
    // The applied catalogue is also written to disk, which is what lets it survive the restart
    // imitated at the end of this test.
    EXPECT_NE(testsupport::ReadFile(AddressableCatalogue::UpdatedCataloguePath()).find("1.1.0"), std::string::npos);

    const auto atlas = Await(catalogue().LoadAssetAsync(kRemoteAtlas)).asAtlas();
    ASSERT_TRUE(atlas);
    ASSERT_TRUE(atlas->GetSprite("right"));
    // The pixel is read from the whole texture, so (0, 0) is red even though it is reached through
    // the "right" sprite.
    EXPECT_EQ(atlas->GetSprite("right")->texture()->GetPixel(0, 0), (Rgba8{255, 0, 0, 255}));
    const auto clip = Await(catalogue().LoadAssetAsync(kRemoteClip)).asAudio();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 4800);
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync(kPrefab))) << "packaged files still come from the app";

    // Released and loaded again, remote files come from the cache.
    EXPECT_TRUE(catalogue().Release(kRemoteAtlas));
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync(kRemoteAtlas)));
    // An atlas needs two files, the description and the image it names. Each count staying at 1
    // after two loads shows that neither was fetched again.
    EXPECT_EQ(server.Hits("/cdn/Remote/Atlas/RemoteUI.atlas.json"), 1);
    EXPECT_EQ(server.Hits("/cdn/Remote/Atlas/RemoteUI.png"), 1);
    EXPECT_TRUE(std::filesystem::exists(AddressableCatalogue::RemoteCacheFolder() / "Mod2/loop.wav"));

    EXPECT_TRUE(Await(catalogue().CheckForCatalogUpdates(RemoteCatalogue())).empty()) << "already up to date";
    // The reset drops only what is in memory; the update file on disk remains and is picked up by
    // the next initialization.
    AddressableCatalogue::ResetForTests();
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    EXPECT_EQ(catalogue().LoadedVersion(), "1.1.0") << "the applied update is used on the next start";
}

TEST_F(CatalogueUpdateTest, FailedChecksFaultTheTask) {
    // A check before initialization does not throw at the call; the error is stored in the task
    // and appears once it has finished.
    auto early = catalogue().CheckForCatalogUpdates(RemoteCatalogue());
    ASSERT_TRUE(Finish(early));
    ASSERT_TRUE(early.IsFaulted());
    EXPECT_TRUE(early.Exception());

    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    struct Case {
        std::string url;
        const char* reason;
    };
    // The first URL fails in transfer. The second downloads properly but does not hold a
    // catalogue, so a successful response alone is not enough.
    const Case cases[] = {
        {server.Url("/cdn/absent.json"), "HTTP/1.1 404"},
        {server.Url("/cdn/garbage.txt"), "not a catalogue"},
    };
    for (const Case& c : cases) {
        auto task = catalogue().CheckForCatalogUpdates(c.url);
        ASSERT_TRUE(Finish(task)) << c.url;
        ASSERT_TRUE(task.IsFaulted()) << c.url;
        try {
            // The task keeps its error as an exception pointer, and rethrowing it is the way to
            // get at the message.
            std::rethrow_exception(task.Exception());
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
    LogCapture log;
    // Both checks failed, so no fetched catalogue is waiting. Passing a valid id does not help:
    // the update returns false and writes no file.
    EXPECT_FALSE(Await(catalogue().UpdateCatalogs({AddressableCatalogue::kMainCatalogue})));
    EXPECT_FALSE(std::filesystem::exists(AddressableCatalogue::UpdatedCataloguePath()));
    EXPECT_TRUE(log.ContainsSubstring("nothing fetched"));
}

TEST_F(CatalogueUpdateTest, RemoteFilesThatCannotBeFetchedFailTheLoad) {
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    // The inner check has to finish first, since it fetches the catalogue that the update then
    // applies.
    ASSERT_TRUE(Await(catalogue().UpdateCatalogs(Await(catalogue().CheckForCatalogUpdates(RemoteCatalogue())))));
    {
        LogCapture log;
        EXPECT_TRUE(Await(catalogue().LoadAssetAsync("Mod2/Audio/gone.ogg")).empty());
        EXPECT_TRUE(log.ContainsSubstring("HTTP/1.1 404"));
        EXPECT_FALSE(std::filesystem::exists(AddressableCatalogue::RemoteCacheFolder() / "Mod2/gone.wav"));
        // A failed download must leave neither the final file nor a partial one, or a later load
        // could take it for a cached copy.
        EXPECT_FALSE(std::filesystem::exists(AddressableCatalogue::RemoteCacheFolder() / "Mod2/gone.wav.part"));
    }
    Settings::Set("content.cdn_url", "");
    LogCapture log;
    // This clip has not been fetched in this test, so no cached copy can serve it and the load
    // depends on the setting, which the log has to name.
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync(kRemoteClip)).empty());
    EXPECT_TRUE(log.ContainsSubstring("content.cdn_url"));
}

}  // namespace assettest
