/*
 * Creates SocialSdkManager components against the desktop platform's social service and checks
 * start-up, activation rows and the pausing of game time. Creating the component is what starts
 * the work, so settings and log capture must be in place before CreateManager.
 */
#include "game/analytics/SocialSdkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/game/analytics/AnalyticsFixture.h"

namespace {

using SocialSdkManagerTest = AnalyticsFixture;

void CreateManager() { eng::GameObject::Create("Social")->AddComponent<SocialSdkManager>(); }

TEST_F(SocialSdkManagerTest, InitialisesOnceInUsEnglishAndReportsEachActivation) {
    CreateManager();
    EXPECT_TRUE(desktop->social().IsInitialized());
    CreateManager();  // already initialised: activation only
    const auto rows = Rows("social");
    // Two creations give two rows: the first manager initialises and also reports an activation,
    // the second reports only the activation.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "activate_app");
    EXPECT_EQ(*rows[0].properties, R"({"locale":"en_US"})");
}

TEST_F(SocialSdkManagerTest, AFailedInitialisationOnlyLogs) {
    eng::Settings::Set("analytics.social.app_id", "");
    eng::LogCapture log;
    CreateManager();
    EXPECT_FALSE(desktop->social().IsInitialized());
    EXPECT_TRUE(log.Contains("Failed to Initialize the social SDK"));
    EXPECT_TRUE(Rows("social").empty());
}

TEST_F(SocialSdkManagerTest, GameTimeStopsWhileTheServiceCoversTheGame) {
    CreateManager();
    // False means the game is hidden, which sets the time scale to 0. True brings it back to 1.
    desktop->desktopSocial().ReportShown(false);
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    desktop->desktopSocial().ReportShown(true);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
}

}  // namespace
