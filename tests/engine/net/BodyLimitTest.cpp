#include <gtest/gtest.h>

#include <string>

#include "engine/log/Log.h"
#include "engine/net/DownloadHandler.h"
#include "engine/settings/Settings.h"

namespace {

using eng::DownloadHandler;

// A bad value must not leave transfers without a bound: it is named once and the default holds.
TEST(BodyLimit, SettingOutOfRangeIsNamedOnceAndTheDefaultHolds) {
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
        EXPECT_EQ(DownloadHandler::BodyLimit(), c.limit);
        EXPECT_EQ(log.ContainsSubstring("content.download_max_bytes"), c.warned);
        EXPECT_LE(log.lines().size(), 1u);
    }
    eng::Settings::Clear();
}

}  // namespace
