// The remote-only mod put on stage (--stage-mod 5) against a hostile content-delivery server,
// then against a good one: whatever the first run was sent, the second plays the whole set.
#include <httplib.h>

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <set>

#include "tests/app/vormel/GameRun.h"
#include "tests/support/BodyFault.h"
#include "tests/support/TestServer.h"

namespace {

using namespace gamerun;

using Fault = testsupport::BodyFault;

// Serves the built cdn/ tree and spoils the answers for mod 5's files that `spoils` picks.
class HostileCdn {
public:
    HostileCdn() {
        _server.server().Get(R"(/cdn/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request.matches[1], response);
        });
        _server.Start();
    }
    std::string Url() const { return _server.Url("/cdn"); }
    void Spoil(Fault fault, std::function<bool(const std::string& file)> spoils) {
        std::lock_guard lock(_mutex);
        _fault = fault;
        _spoils = std::move(spoils);
    }

private:
    void Answer(const std::string& file, httplib::Response& response) {
        const fs::path path = kContent / "cdn" / file;
        if (!fs::is_regular_file(path)) {
            response.status = 404;
            return;
        }
        std::string body = ReadFile(path);
        std::lock_guard lock(_mutex);
        const Fault fault = file.starts_with("Mod5/") && _spoils && _spoils(file) ? _fault : Fault::None;
        testsupport::AnswerSpoilt(fault, std::move(body), response, 4u << 20);
    }

    std::mutex _mutex;
    Fault _fault = Fault::None;
    std::function<bool(const std::string&)> _spoils;
    nettest::TestServer _server;  // last: stopped before what its handler reads
};

class RemoteFaultRunTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        std::string settings = ReadFile(_config);
        const std::string cdn = "http://127.0.0.1:" + std::to_string(_serverPort) + "/cdn";
        settings.replace(settings.find(cdn), cdn.size(), server.Url());
        WriteFile(_config, settings);
    }
    fs::path Cache() const { return _dir / "data" / "aa" / "cache"; }
    int Stage() { return Game({"--stage-mod", "5"}); }
    // The cached files of mod 5, each of which must be the published file byte for byte.
    std::set<std::string> PublishedFilesCached() const {
        std::set<std::string> files;
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(Cache(), ec)) {
            if (!entry.is_regular_file()) continue;
            const std::string file = fs::relative(entry.path(), Cache()).generic_string();
            EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(kContent / "cdn" / file)) << "other bytes: " << file;
            files.insert(file);
        }
        return files;
    }

    HostileCdn server;
};

// Each fault, on every file of the set but the two templates the stage cannot open without (so
// the first run goes on to fetch all the others), and on the background alone (so it fails).
TEST_F(RemoteFaultRunTest, EveryFaultOfTheFirstRunHealsOnTheNextGoodRun) {
    ASSERT_EQ(Stage(), 0) << Output();
    const std::set<std::string> wholeSet = PublishedFilesCached();
    ASSERT_GE(wholeSet.size(), 20u);

    const auto required = [](const std::string& f) {
        return f.find("/bg_0.") != std::string::npos || f.find("/default_0.") != std::string::npos;
    };
    const auto allButRequired = [&](const std::string& f) { return !required(f); };
    const auto background = [](const std::string& f) { return f.find("/bg_0.") != std::string::npos; };
    const std::pair<const char*, Fault> faults[] = {
        {"html page", Fault::HtmlPage},     {"flipped byte", Fault::FlippedByte}, {"short body", Fault::ShortBody},
        {"too-long body", Fault::LongBody}, {"bad 206", Fault::Bad206},           {"server error", Fault::ServerError}};
    for (const auto& [name, fault] : faults) {
        for (const bool onlyTheBackground : {false, true}) {
            SCOPED_TRACE(std::string(name) + (onlyTheBackground ? " on the background" : " on the rest of the set"));
            fs::remove_all(Cache());
            server.Spoil(fault, onlyTheBackground ? std::function<bool(const std::string&)>(background)
                                                  : std::function<bool(const std::string&)>(allButRequired));
            EXPECT_EQ(Stage(), onlyTheBackground ? 1 : 0) << Output();
            const std::set<std::string> kept = PublishedFilesCached();
            if (!onlyTheBackground) {
                for (const std::string& file : kept) EXPECT_TRUE(required(file)) << "a spoilt file was kept: " << file;
            }

            server.Spoil(Fault::None, nullptr);
            ASSERT_EQ(Stage(), 0) << Output();
            EXPECT_TRUE(Said("stage: mod 5 on stage")) << Output();
            EXPECT_FALSE(Said("Asset \"Mod5/")) << "every asset loads\n" << Output();
            EXPECT_EQ(PublishedFilesCached(), wholeSet);
        }
    }
}

// A cache an older build filled with other bytes under the same names is fetched again.
TEST_F(RemoteFaultRunTest, ACacheOfOtherBytesIsFetchedAgain) {
    ASSERT_EQ(Stage(), 0) << Output();
    const std::set<std::string> wholeSet = PublishedFilesCached();
    for (const std::string& file : wholeSet) {
        std::string bytes = ReadFile(Cache() / file);
        bytes[bytes.size() / 2] ^= 0x20;
        WriteFile(Cache() / file, bytes);
    }
    ASSERT_EQ(Stage(), 0) << Output();
    EXPECT_FALSE(Said("Asset \"Mod5/")) << Output();
    EXPECT_TRUE(Said("is not the file the catalogue gives; fetched again")) << Output();
    EXPECT_EQ(PublishedFilesCached(), wholeSet);
}

}  // namespace
