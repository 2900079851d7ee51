#include "game/screens/LoadLayer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdsManager.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "game/tables/ABTestTable.h"
#include "game/tables/AdTable.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/TestServer.h"
#include "tests/support/TickUntil.h"

namespace {

using namespace screenstest;

// The shipped boot screen whose table group's server holds its answer until the test opens the
// gate, so the configuration chain lasts as long as the test wants; every other address fails at once.
class LoadLayerTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        server.server().Get(R"(/server/(.*))", [this](const httplib::Request&, httplib::Response& res) {
            // Bounded: a test that never opens the gate still ends its request.
            for (int i = 0; i < 3000 && !gate; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.status = 404;
        });
        // The remote catalogue: its first fetch reads the version, the second is the update check.
        server.server().Get(R"(/cdn/(.*))", [this](const httplib::Request&, httplib::Response& res) {
            const int n = ++cdnRequests;
            if (remoteCatalogue.empty() || (n > 1 && failUpdateCheck)) {
                res.status = n > 1 ? 500 : 404;
                return;
            }
            res.set_content(remoteCatalogue, "application/json");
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
    }
    // Opened as the game opens it, after Start(): from its file, into the scene.
    void Boot() {
        testsupport::WriteFile(dir / "LoadLayer.prefab.json", ShippedTemplate("LoadLayer"));
        const auto prefab = eng::Template::LoadFile(dir / "LoadLayer.prefab.json");
        eng::Instantiate(*prefab, engine.scene().Find("Canvas/SafeArea"));
        ASSERT_NE(LoadLayer::s_instance, nullptr);
    }
    void TearDown() override {
        gate = true;
        ScreensFixture::TearDown();
    }
    std::string Bar() const { return LoadLayer::s_instance ? LoadLayer::s_instance->text_progress->text : ""; }
    bool HomeShown() const {
        LayerBase* home = LayerManager::Find(Layer::MainLayer);
        return home && home->gameObject()->activeSelf();
    }

    std::atomic<bool> gate{false};
    std::string remoteCatalogue;  // none: the content server has no catalogue
    bool failUpdateCheck = false;
    std::atomic<int> cdnRequests{0};
    // Declared after the gate its handler reads, so it is destroyed before it.
    nettest::TestServer server;
};

TEST_F(LoadLayerTest, ASlowTableGroupKeepsTheFullBarUntilTheChainEnds) {
    eng::LogCapture log;
    Start();
    Boot();
    Frames(6 * 60);
    EXPECT_EQ(Bar(), "Loading..50.00%") << "the bar fills by itself in 12 s";
    const float full = eng::UiLayout::CanvasRect(LoadLayer::s_instance->progress_bg.get()).width;
    EXPECT_NEAR(LoadLayer::s_instance->progress_front->rectTransform().sizeDelta.x, full / 2, 0.5f);
    Frames(static_cast<int>(8 / kStep));
    ASSERT_NE(LoadLayer::s_instance, nullptr);
    EXPECT_EQ(Bar(), "Loading..100.00%");
    EXPECT_FALSE(LoadLayer::s_instance->mConfigInitSucceed);
    EXPECT_FALSE(log.Contains("表加载成功"));
    EXPECT_FALSE(HomeShown());
    gate = true;
    for (int i = 0; i < 600 && LoadLayer::s_instance; ++i) {
        engine.Tick(kStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(LoadLayer::s_instance, nullptr) << "the boot screen goes once the chain has ended";
    EXPECT_TRUE(log.Contains("表加载成功"));
    EXPECT_TRUE(HomeShown());
}

struct CatalogueCase {
    const char* name;
    const char* remoteVersion;
    bool checkFails;
    std::vector<std::string> lines;  // in this order, after "[AddressableCatalogue] "
};

void PrintTo(const CatalogueCase& c, std::ostream* out) { *out << c.name; }

class LoadLayerCatalogueTest : public LoadLayerTest, public ::testing::WithParamInterface<CatalogueCase> {};

// Equal versions keep the packaged catalogue even over an update on the device; a newer one
// whose update check fails falls back to it. Either way the catalogue step is done.
TEST_P(LoadLayerCatalogueTest, ThePackagedCatalogueIsUsed) {
    const CatalogueCase& c = GetParam();
    remoteCatalogue = R"({"custom_version": ")" + std::string(c.remoteVersion) + R"(", "assets": {}})";
    failUpdateCheck = c.checkFails;
    // An update applied on an earlier run, which the catalogue service starts from.
    testsupport::WriteFile(eng::AddressableCatalogue::UpdatedCataloguePath(),
                           R"({"custom_version": "1.5.0", "assets": {}})");
    Start();
    ASSERT_EQ(eng::AddressableCatalogue::Instance().LoadedVersion(), "1.5.0");
    eng::LogCapture log;
    Boot();
    // Paced, so the loopback answers arrive also on a busy machine.
    EXPECT_TRUE(testsupport::TickUntil(
        engine, [] { return LoadLayer::s_instance->mResInitSucceed; }, 3000));
    EXPECT_EQ(eng::AddressableCatalogue::Instance().LoadedVersion(), "1.0.0");
    EXPECT_EQ(cdnRequests, c.checkFails ? 2 : 1);
    const auto& lines = log.lines();
    auto at = lines.begin();
    for (const std::string& line : c.lines) {
        at = std::find_if(at, lines.end(),
                          [&](const auto& l) { return l.second.starts_with("[AddressableCatalogue] " + line); });
        ASSERT_NE(at, lines.end()) << line << ", in its order";
        ++at;
    }
    EXPECT_FALSE(log.ContainsSubstring("开始更新"));
}

INSTANTIATE_TEST_SUITE_P(Versions, LoadLayerCatalogueTest,
                         ::testing::Values(CatalogueCase{"EqualWithAnUpdateCached",
                                                         "1.0.0",
                                                         false,
                                                         {"本地版本:1.0.0, 远程版本:1.0.0", "使用本地catalog",
                                                          "本地catalog加载成功"}},
                                           CatalogueCase{"NewerWithAFailedCheck",
                                                         "2.0.0",
                                                         true,
                                                         {"本地版本:1.0.0, 远程版本:2.0.0", "开始初始化", "初始化成功",
                                                          "检查更新失败", "使用本地catalog", "本地catalog加载成功"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The packaged catalogue cannot be read: the bar fills, the game is not entered, and the screen says why.
TEST_F(LoadLayerTest, AnUnreadablePackagedCatalogueIsToldOnTheBootScreen) {
    Start();
    testsupport::WriteFile(eng::AddressableCatalogue::PackagedCataloguePath(), "{\"assets\": {");
    Boot();
    Frames(static_cast<int>(13 / kStep));
    ASSERT_NE(LoadLayer::s_instance, nullptr);
    EXPECT_TRUE(LoadLayer::s_instance->bootFailed());
    EXPECT_FALSE(LoadLayer::s_instance->mResInitSucceed);
    eng::Text* text = LoadLayer::s_instance->text_error.get();
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->text, "The game files could not be read");
    EXPECT_EQ(Bar(), "Loading..100.00%");
}

struct TableCase {
    const char* table;
    const char* text;  // null: the table is missing, as after a failed decryption
};

void PrintTo(const TableCase& c, std::ostream* out) { *out << c.table; }

// The table singletons remember a failed first read: each case starts them afresh.
class LoadLayerTableTest : public LoadLayerTest, public ::testing::WithParamInterface<TableCase> {
protected:
    void SetUp() override {
        LoadLayerTest::SetUp();
        ResetTables();
    }
    void TearDown() override {
        LoadLayerTest::TearDown();
        ResetTables();
    }
    static void ResetTables() {
        AdTable::ResetForTests();
        ABTestTable::ResetForTests();
    }
};

// A packaged table the boot reads that cannot be read ends the boot with the table's name and the
// failure text, whichever step reads it.
TEST_P(LoadLayerTableTest, AnUnreadablePackagedTableIsToldOnTheBootScreen) {
    const TableCase& c = GetParam();
    if (c.text) tables.Set(c.table, c.text);
    else tables.Remove(c.table);
    gate = true;
    eng::LogCapture log;
    Start();
    Boot();
    EXPECT_TRUE(testsupport::TickUntil(
        engine, [] { return LoadLayer::s_instance->bootFailed(); }, 3000));
    Frames(static_cast<int>(13 / kStep));
    ASSERT_NE(LoadLayer::s_instance, nullptr);
    const auto& lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
        return line.second.starts_with("boot cannot complete: a table could not be read: ") &&
               line.second.find(c.table) != std::string::npos;
    })) << "the log names the table";
    EXPECT_FALSE(log.Contains("表加载成功"));
    eng::Text* text = LoadLayer::s_instance->text_error.get();
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->text, "The game files could not be read");
    EXPECT_EQ(Bar(), "Loading..100.00%");
    EXPECT_FALSE(HomeShown());
}

INSTANTIATE_TEST_SUITE_P(Tables, LoadLayerTableTest,
                         ::testing::Values(TableCase{"xpromotion", nullptr},
                                           TableCase{"abtest_table", "Id\tVer\tApplyTest\nfirst\t1.0.0\tx\n"},
                                           TableCase{"Languages", nullptr}),
                         [](const auto& info) { return std::string(info.param.table); });

}  // namespace
