/*
 * Holds back the table group's server while the boot screen runs, and checks that a full bar alone
 * does not end the boot: the screen stays until the configuration chain is over. SetUp resets the
 * resource managers, points the settings at the server and opens the shipped screen from its file.
 * The test passes 14 s of game time with the gate shut, then opens it and waits for home.
 */
#include "game/screens/LoadLayer.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/TestServer.h"

namespace {

using namespace screenstest;

// The shipped boot screen whose table group's server holds its answer until the test opens the
// gate, so the configuration chain lasts as long as the test wants; every other address fails at once.
class LoadLayerTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        ResmgrNative::ResetForTests();
        ResourceManager::ResetForTests();
        // Whatever the path, the answer is a 404 after at most 3000 sleeps of 10 ms, about 30 s.
        // The chain therefore has to end without any file from the server.
        server.server().Get(R"(/server/(.*))", [this](const httplib::Request&, httplib::Response& res) {
            // Bounded: a test that never opens the gate still ends its request.
            for (int i = 0; i < 3000 && !gate; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = 404;
        });
        server.Start();
        eng::Settings::Set("content.server_url", server.Url("/server"));
        eng::Settings::Set("content.cdn_url", server.Url("/cdn"));
        eng::Settings::Set("links.install_country_list", server.Url("/countries"));
        GameData::CountryCode = "DE";
        tables.Set("xpromotion", "Id\tVersion\tTitle\tContent\tAppIcon\tAdIcon\tAdUrl\n");  // no offer
        tables.Set("abtest_table", "Id\tVer\tApplyTest\n");
        tables.Set("Languages", "Key\tEnglish\nKey\tEnglish\nLoading\tLoading\n");
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", Stub("MainLayer"));
        Start();
        // Opened as the game opens it: from its file, into the scene.
        testsupport::WriteFile(dir / "LoadLayer.prefab.json", ShippedTemplate("LoadLayer"));
        const auto prefab = eng::Template::LoadFile(dir / "LoadLayer.prefab.json");
        // The parent is looked up in the scene, so this comes after Start(). The check below runs
        // before any frame, so the instance must register itself while it is created.
        eng::Instantiate(*prefab, engine.scene().Find("Canvas/SafeArea"));
        ASSERT_NE(LoadLayer::s_instance, nullptr);
    }
    void TearDown() override {
        // Opened first, so that a handler still waiting ends now and does not hold up the shutdown
        // for the rest of its 30 s.
        gate = true;
        GameData::CountryCode.clear();
        AdsManager::ResetForTests();
        ResourceManager::ResetForTests();
        ResmgrNative::ResetForTests();
        ScreensFixture::TearDown();
    }
    std::string Bar() const { return LoadLayer::s_instance ? LoadLayer::s_instance->text_progress->text : ""; }
    bool HomeShown() const {
        LayerBase* home = LayerManager::Find(Layer::MainLayer);
        return home && home->gameObject()->activeSelf();
    }

    std::atomic<bool> gate{false};
    // Declared after the gate its handler reads, so it is destroyed before it.
    nettest::TestServer server;
};

TEST_F(LoadLayerTest, ASlowTableGroupKeepsTheFullBarUntilTheChainEnds) {
    eng::LogCapture log;
    Frames(static_cast<int>(14 / kStep));
    ASSERT_NE(LoadLayer::s_instance, nullptr);
    EXPECT_EQ(Bar(), "Loading..100.00%");
    EXPECT_FALSE(LoadLayer::s_instance->mConfigInitSucceed);
    // The message says that the tables loaded successfully; it must be absent now and present
    // after the gate opens.
    EXPECT_FALSE(log.Contains("表加载成功"));
    EXPECT_FALSE(HomeShown());
    gate = true;
    // The sleep gives the server thread real time to notice the gate and send its answer.
    for (int i = 0; i < 600 && LoadLayer::s_instance; ++i) {
        engine.Tick(kStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(LoadLayer::s_instance, nullptr) << "the boot screen goes once the chain has ended";
    EXPECT_TRUE(log.Contains("表加载成功"));
    EXPECT_TRUE(HomeShown());
}

}  // namespace
