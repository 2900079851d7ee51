// The game executable run end to end, headless, on the content the build made.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/Prefs.h"
#include "tests/support/NginxServer.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nginxtest::Process;
using testsupport::ReadFile;
using testsupport::WriteFile;

const fs::path kSource = VORMEL_SOURCE_DIR;
// The game finds its content next to its own folder.
const fs::path kContent = fs::path(VORMEL_GAME).parent_path().parent_path() / "content";

// The loop length of a mod in the demo content's mod list.
double LoopTime(int modId) {
    std::istringstream table(ReadFile(kSource / "content" / "tables" / "modMain.txt"));
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');) out.push_back(cell);
        return out;
    };
    std::string line;
    std::getline(table, line);
    const auto header = cells(line);
    const auto column = [&](const std::string& name) { return std::find(header.begin(), header.end(), name) - header.begin(); };
    while (std::getline(table, line)) {
        const auto row = cells(line);
        if (std::stoi(row.at(column("modID"))) == modId) return std::stod(row.at(column("loopTime")));
    }
    return 0;
}

struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int64_t frames = 0;
};

Wav ReadWav(const fs::path& file) {
    const std::string bytes = ReadFile(file);
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](size_t at) {
        uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    Wav wav;
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) return wav;
    for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4)) {
        const std::string id = bytes.substr(at, 4);
        if (id == "fmt ") {
            wav.channels = u16(at + 10);
            wav.rate = static_cast<int>(u32(at + 12));
            wav.bits = u16(at + 22);
        } else if (id == "data" && wav.channels > 0 && wav.bits > 0) {
            wav.frames = u32(at + 4) / (wav.channels * wav.bits / 8);
        }
    }
    return wav;
}

class GameRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A bare `cmake --build` has not generated the content yet; make it the way `make build` does.
        if (fs::exists(kContent / "StreamingAssets" / "aa" / "catalog.json")) return;
        testsupport::TempDir logs;
        for (const char* command : {"gen", "build"}) {
            Process tool({VORMEL_CONTENT_TOOL, command, "--src", (kSource / "content").string(), "--out", kContent.string()},
                         logs / "content.log");
            ASSERT_EQ(tool.Wait(std::chrono::seconds(120)), 0) << ReadFile(logs / "content.log");
        }
    }

    void SetUp() override {
        // The shipped settings, with the content server on a loopback port nothing listens on,
        // unless a test starts one there.
        _serverPort = testsupport::FreeLoopbackPort();
        std::string settings = ReadFile(kSource / "vormel.toml");
        for (size_t at; (at = settings.find("127.0.0.1:8765")) != std::string::npos;)
            settings.replace(at, 14, "127.0.0.1:" + std::to_string(_serverPort));
        WriteFile(_config, settings);
    }

    // Runs the game headless with its own data folder; the exit code, -1 on a crash or a hang.
    int Game(std::vector<std::string> args) {
        args.insert(args.begin(), {VORMEL_GAME, "--headless", "--data-dir", (_dir / "data").string(), "--config",
                                   _config.string()});
        Process game(args, _dir / "game.log");
        if (!game.started()) return -1;
        return game.Wait(std::chrono::seconds(120)).value_or(-1);
    }
    std::string Output() const { return ReadFile(_dir / "game.log"); }
    bool Said(const std::string& text) const { return Output().find(text) != std::string::npos; }
    static bool IsPng(const fs::path& file) {
        return fs::exists(file) && ReadFile(file).compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    }

    testsupport::TempDir _dir;
    fs::path _config = _dir / "vormel.toml";
    int _serverPort = 0;
};

TEST_F(GameRunTest, BootRunStopsAfterTheFrameTimeAskedFor) {
    ASSERT_EQ(Game({"--seconds", "2"}), 0) << Output();
    EXPECT_TRUE(Said("stopped after 120 frames")) << Output();
    EXPECT_TRUE(fs::exists(_dir / "data" / "prefs.db"));
    EXPECT_TRUE(fs::exists(_dir / "data" / "vormel.log"));
}

TEST_F(GameRunTest, FirstRunIsMarkedAndTheDeviceIdOutlivesAChangedSettingsFile) {
    ASSERT_EQ(Game({"--frames", "2"}), 0) << Output();
    const std::string id = ReadFile(_dir / "data" / "device_id");
    ASSERT_EQ(id.size(), 33u) << id;
    eng::Prefs::Open(_dir / "data" / "prefs.db");
    EXPECT_EQ(eng::Prefs::GetInt("IsNewUserTag", 1), 0) << "the first run is marked as done";
    eng::Prefs::Close();

    // Another package id, no [links] section and a content address that is not a web address.
    std::string settings = ReadFile(_config);
    settings.replace(settings.find("package_id = "), 13, "package_id = \"com.other\" # ");
    const size_t links = settings.find("[links]");
    settings.erase(links, settings.find("[analytics]") - links);
    settings.replace(settings.find("server_url = "), 13, "server_url = \"file:///etc\" # ");
    WriteFile(_config, settings);
    ASSERT_EQ(Game({"--frames", "2"}), 0) << Output();
    EXPECT_TRUE(Said("Settings: no [links] section; its settings take their defaults")) << Output();
    EXPECT_TRUE(Said("Settings: content.server_url is not an http or https address, ignored: file:///etc")) << Output();
    EXPECT_EQ(ReadFile(_dir / "data" / "device_id"), id);
}

TEST_F(GameRunTest, PreviewWritesTheStageAndExactlyTwoLoopLengthsOfTheMix) {
    const fs::path png = _dir / "stage.png";
    const fs::path wav = _dir / "mix.wav";
    ASSERT_EQ(Game({"--preview-mod", "1", "--screenshot", png.string(), "--record", wav.string()}), 0) << Output();
    EXPECT_TRUE(Said("ModPreview: mod 1 previewed")) << Output();
    EXPECT_TRUE(IsPng(png));
    const Wav mix = ReadWav(wav);
    ASSERT_EQ(mix.channels, 2);
    ASSERT_GT(mix.rate, 0);
    const double loopTime = LoopTime(1);
    ASSERT_GT(loopTime, 0);
    EXPECT_EQ(mix.frames, std::llround(2 * loopTime * mix.rate));
}

TEST_F(GameRunTest, ScriptTakesItsScreenshotAndQuits) {
    const fs::path shot = _dir / "scripted.png";
    const fs::path script = _dir / "run.txt";
    // By frame: while the boot's requests are in flight, headless frames follow the wall clock.
    WriteFile(script, "# a look at the boot scene, then out\nframe 3 screenshot " + shot.string() + "\nframe 30 quit\n");
    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_TRUE(IsPng(shot)) << Output();
    EXPECT_TRUE(Said("stopped after 30 frames")) << Output();
}

// A preview that cannot start fails with a message and an exit code, and tears down cleanly.
TEST_F(GameRunTest, PreviewThatCannotReadItsContentFailsWithoutCrashing) {
    const fs::path broken = _dir / "broken";
    fs::copy(kContent / "StreamingAssets", broken, fs::copy_options::recursive);
    WriteFile(broken / "aa" / "catalog.json", "{\"assets\": {");
    for (const fs::path& streaming : {_dir / "missing", broken}) {
        EXPECT_EQ(Game({"--preview-mod", "1", "--streaming", streaming.string()}), 1) << streaming << "\n" << Output();
        EXPECT_TRUE(Said("preview: the packaged tables or the asset catalogue could not be read")) << Output();
    }
    EXPECT_EQ(Game({"--preview-mod", "999"}), 1) << Output();
    EXPECT_TRUE(Said("preview of mod 999 failed")) << Output();
}

TEST_F(GameRunTest, BadStopValuesAreUsageErrors) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--seconds", "nan"}, {"--seconds", "-inf"}, {"--seconds", "-2"}, {"--frames", "ten"}, {"--bogus"}}) {
        EXPECT_EQ(Game(args), 2) << testing::PrintToString(args) << "\n" << Output();
        EXPECT_TRUE(Said("usage: vormel")) << Output();
    }
}

// Against a real content server with a newer list, headless frames follow the wall clock while
// the downloads run, so their stall timers see real seconds and the preview gets its tables.
TEST_F(GameRunTest, PreviewAgainstANewerServerListDownloadsInRealTime) {
    const fs::path tree = _dir / "tree";
    fs::copy(kContent, tree, fs::copy_options::recursive);
    {
        Process bump({VORMEL_CONTENT_TOOL, "build", "--src", (kSource / "content").string(), "--out", tree.string(),
                      "--bump", "--config", _config.string()},
                     _dir / "bump.log");
        ASSERT_EQ(bump.Wait(std::chrono::seconds(60)), 0) << ReadFile(_dir / "bump.log");
    }
    Process server({VORMEL_CONTENT_TOOL, "serve", "--root", tree.string(), "--port", std::to_string(_serverPort),
                    "--seconds", "100"},
                   _dir / "serve.log");
    ASSERT_TRUE(nginxtest::WaitFor([&] { return nginxtest::Accepts(_serverPort); }, std::chrono::seconds(10)))
        << ReadFile(_dir / "serve.log");
    ASSERT_EQ(Game({"--preview-mod", "1", "--streaming", (tree / "StreamingAssets").string()}), 0) << Output();
    EXPECT_TRUE(Said("Server Version Down--------->>Ver:2")) << Output();
    EXPECT_FALSE(Said("no data from")) << Output();
    EXPECT_TRUE(Said("ModPreview: mod 1 previewed")) << Output();
}

}  // namespace

namespace {

// Where a text first appears in the run's output; npos when it does not.
size_t At(const std::string& output, const std::string& text) { return output.find(text); }

class GameScreensTest : public GameRunTest {
protected:
    // A copy of the content tree whose tables come from content/ with `edit` applied, rebuilt.
    fs::path EditedTree(const std::function<void(const fs::path& src)>& edit, bool bump = false) {
        const fs::path src = _dir / "src";
        const fs::path tree = _dir / "tree";
        fs::copy(kSource / "content", src, fs::copy_options::recursive);
        fs::copy(kContent, tree, fs::copy_options::recursive);
        edit(src);
        std::vector<std::string> args{VORMEL_CONTENT_TOOL, "build", "--src", src.string(), "--out", tree.string(), "--config",
                                      _config.string()};
        if (bump) args.push_back("--bump");
        Process build(args, _dir / "build.log");
        EXPECT_EQ(build.Wait(std::chrono::seconds(60)), 0) << ReadFile(_dir / "build.log");
        return tree;
    }
    std::unique_ptr<Process> Serve(const fs::path& tree) {
        auto server = std::make_unique<Process>(
            std::vector<std::string>{VORMEL_CONTENT_TOOL, "serve", "--root", tree.string(), "--port",
                                     std::to_string(_serverPort), "--seconds", "100", "--config", _config.string()},
            _dir / "serve.log");
        EXPECT_TRUE(nginxtest::WaitFor([&] { return nginxtest::Accepts(_serverPort); }, std::chrono::seconds(10)))
            << ReadFile(_dir / "serve.log");
        return server;
    }
};

const char* kHomeOpened = "[AdManager] banner: no ad to show";

TEST_F(GameScreensTest, WithoutAServerThePackagedContentOpensHomeBeforeTheBarFills) {
    const fs::path shot = _dir / "home.png";
    ASSERT_EQ(Game({"--seconds", "3", "--screenshot", shot.string()}), 0) << Output();
    const std::string out = Output();
    EXPECT_NE(At(out, "[AddressableCatalogue] 使用本地catalog"), std::string::npos) << out;
    EXPECT_NE(At(out, "表加载成功"), std::string::npos) << out;
    EXPECT_NE(At(out, kHomeOpened), std::string::npos) << out;
    EXPECT_EQ(At(out, "LoadCountryInfo:"), std::string::npos) << out;
    EXPECT_EQ(At(out, "[AdManager]needShowOpenAd"), std::string::npos) << "a new user gets no open ad\n" << out;
    EXPECT_TRUE(IsPng(shot));
}

TEST_F(GameScreensTest, AReturningPlayerGetsTheOpenAdBeforeTheHomeScreen) {
    ASSERT_EQ(Game({"--seconds", "2"}), 0) << Output();
    ASSERT_EQ(Game({"--seconds", "2"}), 0) << Output();
    const std::string out = Output();
    const size_t openAd = At(out, "[AdManager]needShowOpenAd");
    ASSERT_NE(openAd, std::string::npos) << out;
    EXPECT_LT(openAd, At(out, kHomeOpened)) << out;
}

TEST_F(GameScreensTest, ANewerServerCatalogueIsAppliedAndTheCountryIsLookedUp) {
    const fs::path tree = EditedTree([](const fs::path&) {}, true);
    const auto server = Serve(tree);
    ASSERT_EQ(Game({"--seconds", "4", "--streaming", (tree / "StreamingAssets").string()}), 0) << Output();
    const std::string out = Output();
    EXPECT_NE(At(out, "[AddressableCatalogue] 开始更新"), std::string::npos) << out;
    EXPECT_NE(At(out, "[AddressableCatalogue] 更新结束"), std::string::npos) << out;
    EXPECT_NE(At(out, "Server Version Down--------->>Ver:2"), std::string::npos) << "the newer tables\n" << out;
    EXPECT_NE(At(out, "LoadCountryInfo:{\"country\":\"de\"},DE"), std::string::npos) << out;
    EXPECT_NE(At(out, kHomeOpened), std::string::npos) << out;
}

TEST_F(GameScreensTest, AnOfferForThisVersionComesFirstAndHomeOpensOnceItIsDismissed) {
    const fs::path tree = EditedTree([](const fs::path& src) {
        std::string table = ReadFile(src / "tables" / "xpromotion.txt");
        table += "2\t1.0.0\tMeet Pixel Paws\tDraw comics.\\nFree!\txpromo_app_icon\txpromo_banner\thttps://apps.example/pp\n";
        WriteFile(src / "tables" / "xpromotion.txt", table);
    });
    const std::string streaming = (tree / "StreamingAssets").string();
    ASSERT_EQ(Game({"--seconds", "3", "--streaming", streaming}), 0) << Output();
    EXPECT_EQ(At(Output(), kHomeOpened), std::string::npos) << "the offer holds the boot\n" << Output();

    const fs::path script = _dir / "later.txt";
    WriteFile(script, "at 2 press @Canvas_High/SafeArea/AdLayer/Panel/Later\nrelease\nat 3 quit\n");
    ASSERT_EQ(Game({"--script", script.string(), "--streaming", streaming}), 0) << Output();
    EXPECT_NE(At(Output(), kHomeOpened), std::string::npos) << Output();
}

// A packaged catalogue that cannot be read would leave a full bar for ever; the boot screen says so.
TEST_F(GameScreensTest, AnUnreadablePackagedCatalogueIsToldOnTheBootScreen) {
    const fs::path broken = _dir / "broken";
    fs::copy(kContent / "StreamingAssets", broken, fs::copy_options::recursive);
    WriteFile(broken / "aa" / "catalog.json", "{\"assets\": {");
    ASSERT_EQ(Game({"--seconds", "14", "--streaming", broken.string()}), 0) << Output();
    EXPECT_NE(At(Output(), "boot cannot complete: the packaged catalogue could not be loaded"), std::string::npos) << Output();
    EXPECT_EQ(At(Output(), kHomeOpened), std::string::npos) << Output();
}

// The play press asks for an interstitial only from a returning player: 30 s apart on the first
// day, without a minimum later.
TEST_F(GameScreensTest, PlayPressInterstitialFollowsThePlayersFirstDay) {
    const fs::path script = _dir / "play.txt";
    WriteFile(script, "at 1.5 press @Canvas/SafeArea/MainLayer/SongList/Viewport/Content/SongItemPref/Play\nrelease\nat 3 quit\n");
    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_EQ(At(Output(), "startPlay"), std::string::npos) << "a new user's first minutes skip it\n" << Output();
    EXPECT_NE(At(Output(), "点击进入load"), std::string::npos) << Output();

    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_NE(At(Output(), "[AdManager] interstitial ShowInts startPlay interval 30: no ad to show"), std::string::npos)
        << Output();

    eng::Prefs::Open(_dir / "data" / "prefs.db");
    eng::Prefs::SetString("UserFirstGamePlayedDate", "2000-01-01");
    eng::Prefs::Close();
    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_NE(At(Output(), "[AdManager] interstitial ShowInts startPlay interval 0: no ad to show"), std::string::npos)
        << Output();
}

}  // namespace
