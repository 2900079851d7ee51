// The settings that bound the boot's content requests: out-of-range values are refused with their
// name and never switch a limit off.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/core/ContentTimeouts.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "game/screens/LoadLayer.h"
#include "tests/support/TestServer.h"

namespace {

struct TimeoutCase {
    const char* key;
    const char* value;  // as the file writes it
    bool refused;
};

TEST(BootTimeouts, OutOfRangeValuesAreRefusedWithTheirNameAndTheDefaultHolds) {
    const TimeoutCase cases[] = {
        {"catalog_timeout", "5", false},   {"catalog_timeout", "2.5", false}, {"catalog_timeout", "0", true},
        {"catalog_timeout", "-1", true},   {"catalog_timeout", "nan", true},  {"catalog_timeout", "inf", true},
        {"catalog_timeout", "61", true},   {"request_timeout", "60", false},  {"request_timeout", "1", false},
        {"request_timeout", "0", true},    {"request_timeout", "-1", true},   {"request_timeout", "4294967296", true},
        {"request_timeout", "3601", true}, {"request_timeout", "nan", true},
    };
    for (const TimeoutCase& c : cases) {
        const std::string key = std::string("content.") + c.key;
        SCOPED_TRACE(key + " = " + c.value);
        const bool catalog = std::string(c.key) == "catalog_timeout";
        const double fallback =
            catalog ? ContentTimeouts::kDefaultCatalogSeconds : ContentTimeouts::kDefaultRequestSeconds;
        eng::Settings::LoadFromString(std::string("[content]\n") + c.key + " = " + c.value + "\n");
        // A reader that runs without the start-up check (a tool) gets the default as well.
        EXPECT_EQ(catalog ? ContentTimeouts::CatalogSeconds() : ContentTimeouts::RequestSeconds(),
                  c.refused ? fallback : std::stod(c.value));
        eng::LogCapture log;
        ContentTimeouts::CheckSettings();
        EXPECT_EQ(log.ContainsSubstring("Settings: " + key + " must be a number from "), c.refused);
        EXPECT_EQ(log.ContainsSubstring(std::string(", ignored: ") + c.value), c.refused);
        EXPECT_EQ(eng::Settings::Has(key), !c.refused);
    }
    eng::Settings::Clear();
}

// A request time-out past an int used to wrap to 0, which the transfer reads as no limit at all.
TEST(BootTimeouts, TheResourceManagerKeepsAFiniteRequestLimit) {
    eng::Engine engine;
    for (const char* value : {"0", "-1", "4294967296"}) {
        SCOPED_TRACE(value);
        eng::Settings::LoadFromString(std::string("[content]\nrequest_timeout = ") + value + "\n");
        ResmgrNative::ResetForTests();
        ResourceManager::ResetForTests();
        ResourceManager::Instance();
        EXPECT_EQ(ResmgrNative::Instance().requestTimeout, ContentTimeouts::kDefaultRequestSeconds);
    }
    ResourceManager::ResetForTests();
    ResmgrNative::ResetForTests();
    eng::Settings::Clear();
}

// A catalogue server that never answers, with the limit set to 0: the blocking fetch still ends.
TEST(BootTimeouts, ASilentCatalogueServerStillEndsTheBlockingFetch) {
    nettest::SilentServer server;
    eng::Settings::Set("content.catalog_timeout", 0);
    struct Outcome {
        std::atomic<bool> done{false};
        std::optional<std::string> version;
    };
    auto outcome = std::make_shared<Outcome>();
    // Detached, so a fetch that never ends fails the test instead of hanging it.
    std::thread([outcome, url = server.Url("/catalog.json")] {
        outcome->version = LoadLayer::GetCatalogVersion(url);
        outcome->done = true;
    }).detach();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!outcome->done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(outcome->done) << "the fetch has no limit";
    EXPECT_FALSE(outcome->version);
    eng::Settings::Clear();
}

}  // namespace
