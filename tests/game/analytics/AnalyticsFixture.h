#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/analytics/DesktopAnalytics.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/store/Outbox.h"
#include "tests/support/TempDir.h"

// A fresh run for each test: settings, a real preferences store and outbox in a temporary
// folder, the desktop analytics services, and an engine on a manual clock.
class AnalyticsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void Frames(int count);
    // Everything recorded so far, oldest first; only one service's rows when service is given.
    std::vector<eng::OutboxRow> Rows(const std::string& service = "");
    // Names of the rows of one service, in order.
    std::vector<std::string> Names(const std::string& service);
    static nlohmann::json Json(const eng::OutboxRow& row);
    // The app-analytics suite started and READY.
    void StartAppAnalytics();

    testsupport::TempDir dir;
    std::unique_ptr<eng::Engine> engine;
    eng::ManualClock* clock = nullptr;
    eng::DesktopAnalytics* desktop = nullptr;
};
