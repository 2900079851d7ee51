#include "app/vormel/GameBuilder.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/template/Template.h"
#include "game/ads/AdsManager.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "game/screens/LoadLayer.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/TickUntil.h"

namespace {

using namespace screenstest;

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

// Each boot step waits a frame for the one before, so a window hurries the boot's frames; once
// the home screen is asked for they come at the game's rate again, or it would spin for good.
TEST_F(BootPacingTest, TheBootHurriesItsFramesUntilTheHomeScreenIsAskedFor) {
    Start();
    Boot();
    ASSERT_NE(LoadLayer::s_instance, nullptr);
    EXPECT_TRUE(GameBuilder::BootWorking());
    ASSERT_TRUE(testsupport::TickUntil(
        engine, [] { return !LoadLayer::s_instance || !LoadLayer::s_instance->isUpdate; }, 3000));
    EXPECT_FALSE(GameBuilder::BootWorking());
    // The home screen's load ends before the test does, so nothing is left waiting on it.
    ASSERT_TRUE(testsupport::TickUntil(
        engine, [] { return LayerManager::Find(Consts::Layer::MainLayer) != nullptr; }, 3000));
}

TEST_F(BootPacingTest, ABootThatCannotGoOnStopsHurrying) {
    Start();
    testsupport::WriteFile(eng::AddressableCatalogue::PackagedCataloguePath(), "{\"assets\": {");
    Boot();
    ASSERT_TRUE(testsupport::TickUntil(
        engine, [] { return LoadLayer::s_instance->bootFailed(); }, 3000));
    EXPECT_FALSE(GameBuilder::BootWorking());
}

}  // namespace
