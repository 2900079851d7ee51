/*
 * Boots the analytics as the game does, then shuts them down and reads the outbox file to see what
 * was stored and in which order.
 */
#include "game/analytics/AnalyticsBoot.h"

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/GameObject.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AppAnalyticsSdk.h"
#include "game/core/IUserPropertySink.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

using AnalyticsBootTest = AnalyticsFixture;

TEST_F(AnalyticsBootTest, TheBootSceneStartsEveryServiceAndShutdownStoresWhatWasReported) {
    AnalyticsBoot::AddTo(eng::GameObject::Create("Global"));
    // Tracked before the first frame, so it is held back and ends up behind the three start-up
    // user properties.
    AnalyticDataHelper::Track("nu_enter_ingame");
    Frames(3);
    desktop->desktopApp().WaitIdle();
    EXPECT_EQ(AppAnalyticsSdk::Instance()->status(), AppAnalyticsStatus::READY);
    IUserPropertySink::Current().UserSet("user_rvbn_only", 1);

    // Taken before the shutdown, which ends the services that desktop points into; for the same
    // reason the file is opened directly below, not through Rows.
    const auto file = desktop->outboxFile();
    AnalyticsBoot::Shutdown();
    EXPECT_FALSE(eng::AnalyticsServices::Installed());

    std::vector<std::string> names;
    for (const auto& row : eng::Outbox::Open(file)->Tail(0)) names.push_back(row.service + " " + row.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"social activate_app", "product user_lt", "product user_ram",
                                        "product user_d_id", "product nu_enter_ingame", "product user_rvbn_only"}));
}

}  // namespace
