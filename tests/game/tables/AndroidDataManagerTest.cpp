/*
 * Runs the install-country step of AndroidDataManager against local HTTP servers and checks that
 * its finish callback runs once and which rows the table holds afterwards. Each case goes through
 * RunInitInstallType, which resets the singletons, lays out a packaged JSON list, stores the list
 * address in the settings and ticks an engine until finish runs or time is up. Summary then reads
 * the table left in the singleton, so it has to be called before the next run resets it.
 */
#include "game/tables/AndroidDataManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "game/resources/ResourceManager.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace {

// VN appears twice on purpose: the tests expect VN:0 from this list, so the first row of an iso
// wins over later ones.
constexpr const char* kPackaged = R"([
  {"area": "Europe", "iso": "DE", "tier": 1, "organic": 1},
  {"area": "Asia", "iso": "VN", "tier": 3, "organic": 0},
  {"area": "Asia", "iso": "VN", "tier": 2, "organic": 1}
])";

// Two title lines come before the rows. VN has organic 1 and then 0, and the expected VN:1 again
// shows the first row winning. DE is left out, so a merge with the packaged rows would show up as
// an extra DE:1.
constexpr const char* kDownloaded =
    "Region\tCountry\tTier\tOrganic\n"
    "area\tiso\ttier\torganic\n"
    "America\tUS\t1\t1\n"
    "Asia\tVN\t3\t1\n"
    "Asia\tVN\t3\t0\n";

// The table as "ISO:organic" pairs in key order.
std::string Summary() {
    std::string out;
    // The comma goes in front of each pair except the first, since out is empty only then. A table
    // without rows gives an empty string.
    for (const auto& [iso, row] : AndroidDataManager::Instance().nationOrganic)
        out += (out.empty() ? "" : ",") + iso + ":" + std::to_string(row.organic);
    return out;
}

class AndroidDataManagerTest : public ::testing::Test {
protected:
    // The run stores its list address in the process-wide settings, so they are cleared along with
    // the singletons before another test starts.
    void TearDown() override {
        testsupport::ResetProcessState();
        eng::Settings::Clear();
    }

    // One boot's InitInstallType against the given list address; returns how often finish ran.
    int RunInitInstallType(const std::string& listUrl, bool packaged = true,
                           std::chrono::seconds budget = std::chrono::seconds(5)) {
        // Without these resets the rows of the previous case would still be in the singleton, and
        // a case that expects the packaged rows could pass on old ones.
        AndroidDataManager::ResetForTests();
        ResourceManager::ResetForTests();
        testsupport::TempDir dir;
        if (packaged) testsupport::WriteFile(dir / "streaming/datas/nation_organic.json", kPackaged);
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        eng::Settings::Set("links.install_country_list", listUrl);

        eng::Engine engine;
        // Nothing else in this helper polls the pump while the loop runs, so the hook has to be in
        // place before InitInstallType starts its request.
        engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
        int finished = 0;
        // A counter instead of a flag, so that a second call of finish makes the result 2 and
        // fails the test.
        AndroidDataManager::Instance().InitInstallType([&] { ++finished; });
        const auto deadline = std::chrono::steady_clock::now() + budget;
        // The first 20 frames run without a pause. Later ones sleep at least 1 ms each to give the
        // network time, so 100000 frames take about 100 s or more and the budget of 5 or 30 s ends
        // a stuck run first. The result is then 0 unless finish still runs in the extra frames
        // below.
        for (int frame = 0; frame < 100000 && !finished && std::chrono::steady_clock::now() < deadline; ++frame) {
            if (frame >= 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            engine.Tick(1.0f / 60);
        }
        // Ten more frames after finish give a late second call the chance to be counted.
        for (int frame = 0; frame < 10; ++frame) engine.Tick(1.0f / 60);
        // Closes the kept-alive connections, so the test server can stop at once.
        eng::WebRequestPump::Shutdown();
        return finished;
    }
};

}  // namespace

// Only a complete, well-formed download replaces the packaged rows. A refused, short, malformed,
// empty or unreachable one leaves them as they were, and finish runs once in each case.
TEST_F(AndroidDataManagerTest, FinishRunsOnceWhateverTheDownloadedListHolds) {
    nettest::TestServer server;
    auto serve = [&server](const std::string& path, int status, std::string body) {
        // Status and body are captured by value because the handler answers requests long after
        // serve has returned.
        server.server().Get(path, [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain");
        });
    };
    serve("/missing.txt", 404, "not here");
    serve("/nation_organic.txt", 200, kDownloaded);
    // One title line and one row, where the accepted format has two title lines before its first
    // row.
    serve("/short.txt", 200, "area\tiso\ttier\torganic\nAmerica\tUS\t1\t1\n");
    // The line count is fine here, but the tier "first" is not a number, and that one cell is
    // enough to drop the download.
    serve("/badcell.txt", 200, "Region\tCountry\tTier\tOrganic\narea\tiso\ttier\torganic\nAmerica\tUS\tfirst\t1\n");
    serve("/empty.txt", 200, "");
    server.Start();

    struct Case {
        const char* name;
        std::string url;
        std::string table;
    };
    const Case cases[] = {
        {"packaged list only", server.Url("/missing.txt"), "DE:1,VN:0"},
        {"downloaded list replaces it", server.Url("/nation_organic.txt"), "US:1,VN:1"},
        {"too few lines", server.Url("/short.txt"), "DE:1,VN:0"},
        {"a bad cell", server.Url("/badcell.txt"), "DE:1,VN:0"},
        {"an empty answer", server.Url("/empty.txt"), "DE:1,VN:0"},
        {"no network", "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/nation_organic.txt",
         "DE:1,VN:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunInitInstallType(c.url), 1);
        EXPECT_EQ(Summary(), c.table);
    }
}

TEST_F(AndroidDataManagerTest, TheDownloadedListIsLoggedAndAMissingPackageStillFinishes) {
    nettest::TestServer server;
    server.server().Get("/nation_organic.txt", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(kDownloaded, "text/plain");
    });
    server.server().Get("/missing.txt", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.Start();
    {
        // The inner scope ends this capture before the second one starts, so the lines of the two
        // runs stay apart.
        eng::LogCapture log;
        EXPECT_EQ(RunInitInstallType(server.Url("/nation_organic.txt")), 1);
        EXPECT_TRUE(log.Contains(std::string("url :") + kDownloaded));
    }
    eng::LogCapture log;
    // With no packaged file and a 404 from the server there is no source of rows at all: finish
    // still has to run, and the table stays empty.
    EXPECT_EQ(RunInitInstallType(server.Url("/missing.txt"), false), 1);
    EXPECT_EQ(Summary(), "");
    EXPECT_TRUE(log.ContainsSubstring("nation_organic: packaged list not used: "));
}

// A hostile list server cannot hold the boot: an answer that never comes ends at the 10 s limit,
// an endless one at a small size cap, and the packaged rows stay either way.
TEST_F(AndroidDataManagerTest, AListServerThatNeverAnswersOrNeverStopsStillFinishes) {
    nettest::SilentServer silent;
    nettest::TestServer server;
    // Atomic because the server's thread adds to it while the test's thread reads it at the end.
    std::atomic<uint64_t> sent{0};
    constexpr uint64_t kEndless = 64u << 20;  // bounded, so the test ends whatever the client does
    server.server().Get("/endless.txt", [&sent](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&sent](size_t, httplib::DataSink& sink) {
            const std::string chunk(64u << 10, 'x');
            // The stream stops at the 64 MiB bound, which is 1024 chunks of 64 KiB, or as soon as
            // a write fails because the client has gone.
            if (sent >= kEndless || !sink.write(chunk.data(), chunk.size())) {
                sink.done();
                return false;
            }
            sent += chunk.size();
            return true;
        });
    });
    server.server().Get("/large.txt", [](const httplib::Request&, httplib::Response& res) {
        // A well-formed list padded to at least 1 MiB with valid rows. If the size cap let it
        // through, the summary would read JP:1,US:1,VN:1 instead of the packaged rows.
        std::string list = kDownloaded;
        while (list.size() < (1u << 20)) list += "Asia\tJP\t1\t1\n";
        res.set_content(list, "text/plain");
    });
    server.Start();
    const std::string urls[] = {silent.Url("/nation_organic.txt"), server.Url("/endless.txt"),
                                server.Url("/large.txt")};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // The default budget of 5 s would run out before the 10 s limit on a silent server and
        // give 0, hence 30 s.
        EXPECT_EQ(RunInitInstallType(url, true, std::chrono::seconds(30)), 1);
        EXPECT_EQ(Summary(), "DE:1,VN:0");
    }
    // The bound is far looser than the client's cap because sent counts what the server has
    // written, including data still in socket buffers. It only has to stay clear of the 64 MiB a
    // full read would reach.
    EXPECT_LT(sent, 16u << 20) << "the endless list was read on";
}
