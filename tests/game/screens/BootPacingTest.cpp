#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Time.h"
#include "engine/template/Template.h"
#include "game/ads/AdsManager.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "game/screens/LoadLayer.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/TickUntil.h"

namespace {

using namespace screenstest;

constexpr int kGameFrameRate = 60;

// The shipped boot screen with every server address refused at once (nothing listens on port 9).
class BootPacingTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ResmgrNative::ResetForTests();
        ResourceManager::ResetForTests();
        for (const char* key : {"content.server_url", "content.cdn_url", "links.install_country_list"})
            eng::Settings::Set(key, "http://127.0.0.1:9");
        GameData::CountryCode = "DE";
        tables.Set("xpromotion", "Id\tVersion\tTitle\tContent\tAppIcon\tAdIcon\tAdUrl\n");
        tables.Set("abtest_table", "Id\tVer\tApplyTest\n");
        tables.Set("Languages", "Key\tEnglish\nKey\tEnglish\nLoading\tLoading\n");
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", Stub("MainLayer"));
    }
    void TearDown() override {
        eng::Time::SetTargetFrameRate(kGameFrameRate);
        GameData::CountryCode.clear();
        AdsManager::ResetForTests();
        ResourceManager::ResetForTests();
        ResmgrNative::ResetForTests();
        ScreensFixture::TearDown();
    }
    void Boot() {
        testsupport::WriteFile(dir / "LoadLayer.prefab.json", ShippedTemplate("LoadLayer"));
        const auto prefab = eng::Template::LoadFile(dir / "LoadLayer.prefab.json");
        eng::Instantiate(*prefab, engine.scene().Find("Canvas/SafeArea"));
        engine.Tick(kStep);
    }
};

// Each boot step waits a frame for the one before; once the home screen is asked for, frames
// come at the game's rate again, or a window would spin through its frames for good.
TEST_F(BootPacingTest, TheBootHurriesItsFramesUntilTheHomeScreenIsAskedFor) {
    Start();
    Boot();
    ASSERT_NE(LoadLayer::s_instance, nullptr);
    EXPECT_GT(eng::Time::targetFrameRate(), kGameFrameRate);
    ASSERT_TRUE(testsupport::TickUntil(
        engine, [] { return LoadLayer::s_instance == nullptr; }, 3000));
    EXPECT_EQ(eng::Time::targetFrameRate(), kGameFrameRate);
}

TEST_F(BootPacingTest, ABootThatCannotGoOnStopsHurrying) {
    Start();
    testsupport::WriteFile(eng::AddressableCatalogue::PackagedCataloguePath(), "{\"assets\": {");
    Boot();
    ASSERT_TRUE(testsupport::TickUntil(
        engine, [] { return LoadLayer::s_instance->bootFailed(); }, 3000));
    engine.Tick(kStep);
    EXPECT_EQ(eng::Time::targetFrameRate(), kGameFrameRate);
}

}  // namespace
