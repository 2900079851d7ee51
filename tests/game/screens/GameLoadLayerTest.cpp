/*
 * Checks how the load of a mod ends: the stage opens when the set arrives in time, and home comes
 * back with a toast when seven seconds of game time pass first. SetUp fills tables, catalogue and
 * server before the engine starts, then shows home and the loading layer; each test calls Init
 * itself, because the load and the bar run from there. The test thread steers the server thread
 * through an atomic gate. Game time moves by kStep a tick, so waits with the gate closed take
 * little real time.
 */
#include "game/screens/GameLoadLayer.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/WavWriter.h"
#include "engine/log/Log.h"
#include "engine/ui/Text.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/TestServer.h"

namespace {

using namespace screenstest;

// Mod 1 with one sound whose loop comes from the content server, which holds the answer until
// the test opens the gate: the load lasts as long as the test wants.
class GameLoadLayerTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        tables.Set("modMain",
                   "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n"
                   "1\t1\tOne\tc\t0\t0.75\t5\t0\t0\t1\t0\n");
        tables.Set("modTable_1", "index\tmodName\tstateMod\tunlockType\n1\ta\t1\t0\n");
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/GameLoadLayer", ShippedTemplate("GameLoadLayer"));
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", Stub("MainLayer"));
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/GameLayer", Stub("GameLayer"));
        for (const char* name : {"bg_0", "default_0", "a_0"})
            catalogue.AddTemplate(std::string("Mod1/Prefab/") + name, std::string(R"({"name": ")") + name + "\"}");
        // The address asked for ends in .ogg while the file behind it is Mod1/a.wav, so this path,
        // content.cdn_url and the route below have to agree on /cdn/Mod1/a.wav.
        catalogue.AddRemote("Mod1/Audio/a.ogg", "Mod1/a.wav", gen::CatalogueWriter::Kind::Audio);
        std::filesystem::create_directories(dir / "cdn");
        ASSERT_TRUE(eng::WavWriter::Write(dir / "cdn" / "a.wav", std::vector<float>(2 * 4800, 0.1f), 48000,
                                          eng::WavSampleFormat::Float32));
        server.server().Get("/cdn/Mod1/a.wav", [this](const httplib::Request&, httplib::Response& res) {
            // Bounded: a test that never opens the gate still ends its request.
            for (int i = 0; i < 500 && !gate; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content(testsupport::ReadFile(dir / "cdn" / "a.wav"), "audio/wav");
        });
        server.Start();
        eng::Settings::Set("content.cdn_url", server.Url("/cdn"));
        Start();
        // Home is opened first, so that there is a layer to hide when the stage opens and to
        // return to when the load fails.
        Show(Layer::MainLayer);
        Show(Layer::GameLoadLayer);
        layer = GameLoadLayer::s_instance;
        ASSERT_NE(layer, nullptr);
    }
    void Init() { layer->Init(*ModListTable::Instance().GetItem(1)); }
    // Goes through s_instance rather than the stored pointer, which does not turn null when the
    // layer closes.
    std::string Bar() const { return GameLoadLayer::s_instance ? GameLoadLayer::s_instance->text_progress->text : ""; }
    bool HomeShown() const {
        LayerBase* home = LayerManager::Find(Layer::MainLayer);
        return home && home->gameObject()->activeSelf();
    }
    // Frames until the loading layer has closed, sleeping a little so the server can answer.
    int UntilClosed(std::vector<std::string>* bars = nullptr) {
        int frames = 0;
        // 600 frames are 10 s of game time, well past the seven-second limit, so a layer that
        // never closes ends the loop instead of hanging the test.
        for (; frames < 600 && GameLoadLayer::s_instance; ++frames) {
            // Taken before the tick, so the last entry is what the layer showed in its final
            // frame.
            if (bars) bars->push_back(Bar());
            engine.Tick(kStep);
            if (gate) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return frames;
    }

    std::atomic<bool> gate{false};
    GameLoadLayer* layer = nullptr;
    // Members are destroyed in reverse order, so the server goes before the gate its handler
    // reads.
    nettest::TestServer server;
};

TEST_F(GameLoadLayerTest, ASetThatArrivesEarlyJumpsTheBarTo100AndOpensTheStage) {
    Init();
    Frames(30);
    // 30 frames are half a second, and 0.5 / 7 gives 7.14 percent: with the gate closed the bar
    // follows time alone.
    EXPECT_EQ(Bar(), "loading..7.14%");
    gate = true;
    std::vector<std::string> bars;
    UntilClosed(&bars);
    ASSERT_EQ(GameLoadLayer::s_instance, nullptr) << "the layer closes once the stage is open";
    ASSERT_GE(bars.size(), 2u);
    // The last frames the bar showed: still short of full, then full, and nothing after.
    const auto full = std::find(bars.begin(), bars.end(), "loading..100.00%");
    ASSERT_NE(full, bars.end()) << bars.back();
    ASSERT_NE(full, bars.begin());
    // The number starts after the nine characters of "loading..", and stof stops at the percent
    // sign. A value under 50 just before full shows a jump, not a bar that crept up to its end.
    EXPECT_LT(std::stof((full - 1)->substr(9)), 50.0f) << *(full - 1);
    EXPECT_NE(LayerManager::Find(Layer::GameLayer), nullptr);
    EXPECT_FALSE(HomeShown()) << "home is hidden, not destroyed";
    EXPECT_NE(LayerManager::Find(Layer::MainLayer), nullptr);
    EXPECT_EQ(Toast(), "");
}

TEST_F(GameLoadLayerTest, ALoadStillRunningAtSevenSecondsGoesHomeWithTheNonetTipAndALateSetChangesNothing) {
    Init();
    const int frames = UntilClosed();
    EXPECT_NEAR(frames * kStep, 7.0f, 2 * kStep);
    Frames(2);  // the toast's template arrives
    EXPECT_EQ(Toast(), "No connection");
    EXPECT_TRUE(HomeShown());
    gate = true;
    for (int i = 0; i < 300 && !GameResourceManager::Instance().CreateAudio("a"); ++i) {
        engine.Tick(kStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_NE(GameResourceManager::Instance().CreateAudio("a"), nullptr) << "the set did arrive, late";
    Frames(10);
    EXPECT_EQ(LayerManager::Find(Layer::GameLayer), nullptr);
    EXPECT_TRUE(HomeShown());
}

// A sound table the set cannot read makes the load throw: logged, handed to the engine, and
// treated as a load that never succeeds.
TEST_F(GameLoadLayerTest, ALoadThatThrowsIsLoggedAndHandedOnAndGoesHomeAtSevenSeconds) {
    tables.Set("modTable_1", "index\tmodName\tstateMod\tunlockType\nfirst\ta\t1\t0\n");
    std::vector<std::string> handed;
    engine.SetUnobservedTaskHandler([&](std::exception_ptr error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            handed.push_back(e.what());
        }
    });
    eng::LogCapture log;
    Init();
    Frames(60);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_TRUE(log.Contains("加载异常:" + handed[0])) << handed[0];
    EXPECT_NE(GameLoadLayer::s_instance, nullptr) << "the bar runs on";
    // The 60 frames already run count toward the same limit, so about 360 are left of the 420 that
    // make seven seconds.
    const int frames = 60 + UntilClosed();
    EXPECT_NEAR(frames * kStep, 7.0f, 2 * kStep);
    Frames(2);
    EXPECT_EQ(Toast(), "No connection");
    EXPECT_TRUE(HomeShown());
    EXPECT_EQ(LayerManager::Find(Layer::GameLayer), nullptr);
}

}  // namespace
