// Remote files against a hostile content-delivery server: whatever one run is sent, the cache
// keeps the published file or nothing, and the next run with a good server loads everything.
#include <httplib.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/engine/assets/CatalogueFixture.h"
#include "tests/support/BodyFault.h"
#include "tests/support/TestServer.h"

using namespace eng;

namespace assettest {

namespace {

namespace fs = std::filesystem;

using Fault = testsupport::BodyFault;
using testsupport::Name;

// Serves a folder under /cdn and spoils the answer for one file the way it is told.
class HostileCdn {
public:
    explicit HostileCdn(fs::path folder) : _folder(std::move(folder)) {
        _server.server().Get(R"(/cdn/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request.matches[1], response);
        });
        _server.Start();
    }
    std::string Url(const std::string& path) const { return _server.Url(path); }
    void Spoil(const std::string& file, Fault fault) {
        std::lock_guard lock(_mutex);
        _target = file;
        _fault = fault;
    }

private:
    void Answer(const std::string& file, httplib::Response& response) {
        if (!fs::is_regular_file(_folder / file)) {
            response.status = 404;
            return;
        }
        std::string body = testsupport::ReadFile(_folder / file);
        std::lock_guard lock(_mutex);
        const Fault fault = file == _target ? _fault : Fault::None;
        testsupport::AnswerSpoilt(fault, std::move(body), response, 8u << 20);
    }

    fs::path _folder;
    std::mutex _mutex;
    std::string _target;
    Fault _fault = Fault::None;
    nettest::TestServer _server;  // last: stopped before what its handler reads
};

struct RemoteAsset {
    const char* address;
    std::vector<std::string> files;  // what it is made of, on the server and in the cache
};

const std::vector<RemoteAsset> kAssets = {
    {"Mod5/Audio/loop.ogg", {"Mod5/Audio/loop.wav"}},
    {"Mod5/Prefab/bg_0.prefab", {"Mod5/Prefab/bg_0.prefab.json"}},
    {"Mod5/Atlas/mod5.spriteatlas", {"Mod5/Atlas/mod5.atlas.json", "Mod5/Atlas/mod5.png"}},
};

}  // namespace

// The packaged catalogue names three remote assets with the sizes and hashes the content build
// publishes.
class RemoteFileCheckTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        WriteClip(cdn / "Mod5/Audio/loop.wav");
        WriteTemplate(cdn / "Mod5/Prefab/bg_0.prefab.json", 5);
        WriteAtlas(cdn / "Mod5/Atlas", "mod5");
        auto facts = [&](const std::string& file) {
            const std::string bytes = testsupport::ReadFile(cdn / file);
            return R"("size": )" + std::to_string(bytes.size()) + R"(, "hash": ")" +
                   Hash::Sha1Base64({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}) + "\"";
        };
        testsupport::WriteFile(packaged / "catalog.json", R"({"custom_version": "1.0.0", "assets": {
            "Mod5/Audio/loop.ogg": {"file": "Mod5/Audio/loop.wav", "kind": "audio", "location": "remote", )" +
                                                              facts("Mod5/Audio/loop.wav") + R"(},
            "Mod5/Prefab/bg_0.prefab": {"file": "Mod5/Prefab/bg_0.prefab.json", "kind": "template", "location": "remote", )" +
                                                              facts("Mod5/Prefab/bg_0.prefab.json") + R"(},
            "Mod5/Atlas/mod5.spriteatlas": {"file": "Mod5/Atlas/mod5.atlas.json", "kind": "atlas", "location": "remote", )" +
                                                              facts("Mod5/Atlas/mod5.atlas.json") + R"(, "image": {)" +
                                                              facts("Mod5/Atlas/mod5.png") + "}}}}");
        Settings::Set("content.cdn_url", server.Url("/cdn"));
    }

    // One run of the game as far as the catalogue goes: a fresh service that loads every asset.
    // The addresses that loaded.
    std::vector<std::string> Run() {
        AddressableCatalogue::ResetForTests();
        EXPECT_TRUE(Await(catalogue().InitializeAsync()));
        std::vector<std::string> loaded;
        for (const RemoteAsset& asset : kAssets)
            if (Await(catalogue().LoadAssetAsync(asset.address))) loaded.emplace_back(asset.address);
        return loaded;
    }
    static std::vector<std::string> All() {
        std::vector<std::string> all;
        for (const RemoteAsset& asset : kAssets) all.emplace_back(asset.address);
        return all;
    }
    // Every file in the cache is a published file, byte for byte: nothing else, nothing longer.
    void ExpectOnlyPublishedFilesCached() const {
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(AddressableCatalogue::RemoteCacheFolder(), ec)) {
            if (!entry.is_regular_file()) continue;
            const std::string file =
                fs::relative(entry.path(), AddressableCatalogue::RemoteCacheFolder()).generic_string();
            ASSERT_TRUE(fs::exists(cdn / file)) << "not a published file: " << file;
            EXPECT_TRUE(testsupport::ReadFile(entry.path()) == testsupport::ReadFile(cdn / file))
                << "other bytes: " << file;
        }
    }

    fs::path cdn = dir / "cdn";
    HostileCdn server{cdn};
};

// Every fault on every file, each followed by a run with a good server.
TEST_F(RemoteFileCheckTest, EveryFaultedDownloadHealsOnTheNextGoodRun) {
    const Fault faults[] = {Fault::HtmlPage, Fault::FlippedByte, Fault::ShortBody,
                            Fault::LongBody, Fault::Bad206,      Fault::ServerError};
    for (const RemoteAsset& spoilt : kAssets) {
        for (const std::string& file : spoilt.files) {
            for (const Fault fault : faults) {
                SCOPED_TRACE(file + ", " + Name(fault));
                fs::remove_all(AddressableCatalogue::RemoteCacheFolder());
                server.Spoil(file, fault);
                std::vector<std::string> others;
                for (const RemoteAsset& asset : kAssets)
                    if (asset.address != spoilt.address) others.emplace_back(asset.address);
                EXPECT_EQ(Run(), others) << "only the spoilt asset fails";
                ExpectOnlyPublishedFilesCached();

                server.Spoil("", Fault::None);
                EXPECT_EQ(Run(), All()) << "the next good run";
                ExpectOnlyPublishedFilesCached();
            }
        }
    }
}

// A cached copy that is not the published file (one an older build kept, or a changed file under
// the same name) is fetched again.
TEST_F(RemoteFileCheckTest, ACachedCopyThatDiffersIsFetchedAgain) {
    for (const RemoteAsset& asset : kAssets) {
        for (const std::string& file : asset.files) {
            SCOPED_TRACE(file);
            EXPECT_EQ(Run(), All());
            std::string bytes = testsupport::ReadFile(cdn / file);
            bytes[bytes.size() / 2] ^= 0x20;
            testsupport::WriteFile(AddressableCatalogue::RemoteCacheFolder() / file, bytes);
            LogCapture log;
            EXPECT_EQ(Run(), All());
            EXPECT_TRUE(log.ContainsSubstring("is not the file the catalogue gives; fetched again"));
            ExpectOnlyPublishedFilesCached();
        }
    }
}

}  // namespace assettest
