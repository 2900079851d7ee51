/*
 * Checks that the size limit for response bodies is read from the content settings and is enforced
 * on a transfer. The first test loads small TOML texts and compares the limit and the warnings
 * they produce. The second sets a low limit and fetches an oversized stream from a local server.
 * Settings are process-wide, so both tests clear them at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/net/BlockingFetch.h"
#include "engine/net/DownloadHandler.h"
#include "engine/settings/Settings.h"
#include "tests/support/TestServer.h"

namespace {

using eng::DownloadHandler;

// A bad value must not leave transfers without a bound: it is named once and the default holds.
TEST(BodyLimit, SettingOutOfRangeIsNamedOnceAndTheDefaultHolds) {
    // One line for the [content] table, the limit it must yield and whether it must cause a
    // warning. An absent key takes the default silently.
    struct Case {
        const char* toml;
        uint64_t limit;
        bool warned;
    };
    for (const Case& c :
         {Case{"", DownloadHandler::kDefaultBodyLimit, false}, Case{"download_max_bytes = 1000", 1000, false},
          Case{"download_max_bytes = 0", DownloadHandler::kDefaultBodyLimit, true},
          Case{"download_max_bytes = -5", DownloadHandler::kDefaultBodyLimit, true},
          Case{"download_max_bytes = \"lots\"", DownloadHandler::kDefaultBodyLimit, true}}) {
        SCOPED_TRACE(c.toml);
        eng::Settings::LoadFromString(std::string("[content]\n") + c.toml + "\n");
        eng::LogCapture log;
        EXPECT_EQ(DownloadHandler::BodyLimit(), c.limit);
        // The second read must give the same limit without another warning; the line count below
        // would otherwise reach two.
        EXPECT_EQ(DownloadHandler::BodyLimit(), c.limit);
        EXPECT_EQ(log.ContainsSubstring("content.download_max_bytes"), c.warned);
        EXPECT_LE(log.lines().size(), 1u);
    }
    eng::Settings::Clear();
}

// A version fetch that blocks the boot must not take in whatever a server streams.
TEST(BodyLimit, BlockingFetchOfABodyThatNeverEndsStopsAtTheLimit) {
    constexpr size_t kServerBound = 32u << 20;
    nettest::TestServer server;
    server.server().Get("/catalog", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
            // Ends the stream at 32 MiB, so the test still finishes if the limit isn't applied.
            // The comma expression marks the sink as done and then returns true.
            if (offset >= kServerBound) return sink.done(), true;
            const std::string chunk(65536, ' ');
            return sink.write(chunk.data(), chunk.size());
        });
    });
    server.Start();
    // The limit falls inside the second 65,536-byte chunk, so the fetch must stop without keeping
    // that chunk whole.
    eng::Settings::LoadFromString("[content]\ndownload_max_bytes = 100000\n");
    auto request = eng::BlockingFetch::Get(server.Url("/catalog"), 10.0);
    EXPECT_EQ(request->result(), eng::WebResult::DataProcessingError) << request->error();
    EXPECT_LE(request->bytes().size(), 100000u);
    eng::Settings::Clear();
}

}  // namespace
