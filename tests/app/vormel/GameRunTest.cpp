// The game executable run end to end, headless, on the content the build made.
#include <gtest/gtest.h>

#include <regex>

#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

// Two seconds at 60 fixed frames a second is the upper bound of 120. The lower bound of 30 leaves
// room for slow boot requests but still fails a run that stops almost at once.
TEST_F(GameRunTest, BootRunStopsAfterTheFrameTimeAskedFor) {
    ASSERT_EQ(Game({"--seconds", "2"}), 0) << Output();
    // 120 fixed frames, or fewer when the boot's requests make frames follow a slow wall clock.
    std::smatch frames;
    const std::string out = Output();
    ASSERT_TRUE(std::regex_search(out, frames, std::regex("stopped after (\\d+) frames"))) << out;
    EXPECT_LE(std::stoi(frames[1]), 120);
    EXPECT_GE(std::stoi(frames[1]), 30);
    EXPECT_TRUE(fs::exists(_dir / "data" / "prefs.db"));
    EXPECT_TRUE(fs::exists(_dir / "data" / "vormel.log"));
}

// Both runs share one data folder, so the id written by the first must be read back by the second,
// although the package id and other settings change in between.
TEST_F(GameRunTest, FirstRunIsMarkedAndTheDeviceIdOutlivesAChangedSettingsFile) {
    ASSERT_EQ(Game({"--frames", "2"}), 0) << Output();
    const std::string id = ReadFile(_dir / "data" / "device_id");
    ASSERT_EQ(id.size(), 33u) << id;
    eng::Prefs::Open(_dir / "data" / "prefs.db");
    // The default of 1 makes a key that was never written fail the check, so the 0 has to come
    // from the run itself.
    EXPECT_EQ(eng::Prefs::GetInt("IsNewUserTag", 1), 0) << "the first run is marked as done";
    // The test lets go of the database before the next game process uses the same data folder.
    eng::Prefs::Close();

    // Another package id, no [links] section and a content address that is not a web address.
    std::string settings = ReadFile(_config);
    // The 13 characters replaced are the key, the equals sign and its spaces. The new text ends in
    // a comment mark, so the old value stays on the line but is no longer read. The server_url
    // edit below works the same way.
    settings.replace(settings.find("package_id = "), 13, "package_id = \"com.other\" # ");
    const size_t links = settings.find("[links]");
    // Cuts everything from [links] up to [analytics], which relies on the shipped settings keeping
    // the two sections in that order.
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
    const WavFile mix(wav);
    ASSERT_EQ(mix.channels, 2);
    ASSERT_GT(mix.rate, 0);
    const double loopTime = LoopTime(1);
    // LoopTime returns 0 for a mod without a row, and an empty recording would then match the
    // expected length.
    ASSERT_GT(loopTime, 0);
    // The length is compared to the exact frame. A loop of 8 s at 48000 frames a second, for
    // example, would need 768000 frames.
    EXPECT_EQ(mix.frames, std::llround(2 * loopTime * mix.rate));
}

TEST_F(GameRunTest, ScriptTakesItsScreenshotAndQuits) {
    const fs::path shot = _dir / "scripted.png";
    const fs::path script = _dir / "run.txt";
    // By frame: while the boot's requests are in flight, headless frames follow the wall clock.
    WriteFile(script,
              "# a look at the boot scene, then out\nframe 3 screenshot " + shot.string() + "\nframe 30 quit\n");
    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_TRUE(IsPng(shot)) << Output();
    EXPECT_TRUE(Said("stopped after 30 frames")) << Output();
}

// A preview that cannot start fails with a message and an exit code, and tears down cleanly.
TEST_F(GameRunTest, PreviewThatCannotReadItsContentFailsWithoutCrashing) {
    const fs::path broken = _dir / "broken";
    fs::copy(kContent / "StreamingAssets", broken, fs::copy_options::recursive);
    WriteFile(broken / "aa" / "catalog.json", "{\"assets\": {");
    // The first folder is never created and the second holds a catalogue cut off in the middle of
    // its JSON. Both must end in the same message and exit code.
    for (const fs::path& streaming : {_dir / "missing", broken}) {
        EXPECT_EQ(Game({"--preview-mod", "1", "--streaming", streaming.string()}), 1) << streaming << "\n" << Output();
        EXPECT_TRUE(Said("preview: the packaged tables or the asset catalogue could not be read")) << Output();
    }
    // This run uses the intact content, so the failure can only come from the mod id.
    EXPECT_EQ(Game({"--preview-mod", "999"}), 1) << Output();
    EXPECT_TRUE(Said("preview of mod 999 failed")) << Output();
}

// Exit code 2 keeps a bad command line apart from the 1 that a failed preview returns. The cases
// cover values that are not finite, negative or not numeric, and an unknown option.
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
        // Rebuilds the copied tree with --bump, which gives it the newer version the log line
        // "Ver:2" is checked for below. The block ends the tool's process before the server starts
        // on the same tree.
        Process bump({VORMEL_CONTENT_TOOL, "build", "--src", (kSource / "content").string(), "--out", tree.string(),
                      "--bump", "--config", _config.string()},
                     _dir / "bump.log");
        ASSERT_EQ(bump.Wait(std::chrono::seconds(60)), 0) << ReadFile(_dir / "bump.log");
    }
    Process server({VORMEL_CONTENT_TOOL, "serve", "--root", tree.string(), "--port", std::to_string(_serverPort),
                    "--seconds", "100"},
                   _dir / "serve.log");
    // The game must not start until the port accepts connections, or its first requests would be
    // refused and no download would be tested.
    ASSERT_TRUE(nginxtest::WaitFor([&] { return nginxtest::Accepts(_serverPort); }, std::chrono::seconds(10)))
        << ReadFile(_dir / "serve.log");
    ASSERT_EQ(Game({"--preview-mod", "1", "--streaming", (tree / "StreamingAssets").string()}), 0) << Output();
    EXPECT_TRUE(Said("Server Version Down--------->>Ver:2")) << Output();
    EXPECT_FALSE(Said("no data from")) << Output();
    EXPECT_TRUE(Said("ModPreview: mod 1 previewed")) << Output();
}

}  // namespace

namespace {

// The data folder is fresh for each test, so this is a new user's first run. With nothing
// listening on the content port, the country lookup has no answer to log.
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

// The first run only fills the data folder. The second finds it and counts as a returning player,
// so the open ad must come up before the home screen asks for its banner.
TEST_F(GameScreensTest, AReturningPlayerGetsTheOpenAdBeforeTheHomeScreen) {
    ASSERT_EQ(Game({"--seconds", "2"}), 0) << Output();
    ASSERT_EQ(Game({"--seconds", "2"}), 0) << Output();
    const std::string out = Output();
    const size_t openAd = At(out, "[AdManager]needShowOpenAd");
    ASSERT_NE(openAd, std::string::npos) << out;
    EXPECT_LT(openAd, At(out, kHomeOpened)) << out;
}

TEST_F(GameScreensTest, ANewerServerCatalogueIsAppliedAndTheCountryIsLookedUp) {
    // The edit does nothing and the bump alone makes the tree newer, so the update is driven by
    // the version and not by changed rows.
    const fs::path tree = EditedTree([](const fs::path&) {}, true);
    // Held until the test ends, because the server process belongs to this pointer.
    const auto server = Serve(tree);
    ASSERT_EQ(Game({"--seconds", "4", "--streaming", (tree / "StreamingAssets").string()}), 0) << Output();
    const std::string out = Output();
    EXPECT_NE(At(out, "[AddressableCatalogue] 开始更新"), std::string::npos) << out;
    EXPECT_NE(At(out, "[AddressableCatalogue] 更新结束"), std::string::npos) << out;
    EXPECT_NE(At(out, "Server Version Down--------->>Ver:2"), std::string::npos) << "the newer tables\n" << out;
    // The server answers in lower case, and the second value shows the code after conversion: "de"
    // becomes "DE".
    EXPECT_NE(At(out, "LoadCountryInfo:{\"country\":\"de\"},DE"), std::string::npos) << out;
    EXPECT_NE(At(out, kHomeOpened), std::string::npos) << out;
}

TEST_F(GameScreensTest, AnOfferForThisVersionComesFirstAndHomeOpensOnceItIsDismissed) {
    const fs::path tree = EditedTree([](const fs::path& src) {
        std::string table = ReadFile(src / "tables" / "xpromotion.txt");
        // One tab-separated row. The doubled backslash writes a backslash and an n into the table,
        // so the line break in the offer's text doesn't split the row in two.
        table +=
            "2\t1.0.0\tMeet Pixel Paws\tDraw "
            "comics.\\nFree!\txpromo_app_icon\txpromo_banner\thttps://apps.example/pp\n";
        WriteFile(src / "tables" / "xpromotion.txt", table);
    });
    const std::string streaming = (tree / "StreamingAssets").string();
    // Nobody presses anything in this run, so the home screen must still be waiting after three
    // seconds.
    ASSERT_EQ(Game({"--seconds", "3", "--streaming", streaming}), 0) << Output();
    EXPECT_EQ(At(Output(), kHomeOpened), std::string::npos) << "the offer holds the boot\n" << Output();

    const fs::path script = _dir / "later.txt";
    // The press comes at 2 s, when the offer is up, and leaves a second for the home screen to
    // open before the run quits.
    WriteFile(script, "at 2 press @Canvas_High/SafeArea/AdLayer/Panel/Later\nrelease\nat 3 quit\n");
    ASSERT_EQ(Game({"--script", script.string(), "--streaming", streaming}), 0) << Output();
    EXPECT_NE(At(Output(), kHomeOpened), std::string::npos) << Output();
}

// A packaged catalogue that cannot be read would leave a full bar for ever; the boot screen says so.
TEST_F(GameScreensTest, AnUnreadablePackagedCatalogueIsToldOnTheBootScreen) {
    const fs::path broken = _dir / "broken";
    fs::copy(kContent / "StreamingAssets", broken, fs::copy_options::recursive);
    WriteFile(broken / "aa" / "catalog.json", "{\"assets\": {");
    // The exit code is still 0: the run reaches its requested end, and the failed boot shows only
    // in the log.
    ASSERT_EQ(Game({"--seconds", "14", "--streaming", broken.string()}), 0) << Output();
    EXPECT_NE(At(Output(), "boot cannot complete: the packaged catalogue could not be loaded"), std::string::npos)
        << Output();
    EXPECT_EQ(At(Output(), kHomeOpened), std::string::npos) << Output();
}

// The play press asks for an interstitial only from a returning player: 30 s apart on the first
// day, without a minimum later.
TEST_F(GameScreensTest, PlayPressInterstitialFollowsThePlayersFirstDay) {
    // The same script runs three times on one data folder: as a new user, as a returning player on
    // the first day, and as one whose first day is long past.
    const fs::path script = _dir / "play.txt";
    WriteFile(
        script,
        "at 1.5 press @Canvas/SafeArea/MainLayer/SongList/Viewport/Content/SongItemPref/Play\nrelease\nat 3 quit\n");
    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_EQ(At(Output(), "startPlay"), std::string::npos) << "a new user's first minutes skip it\n" << Output();
    // Shows that the press did reach the song's play button, so the missing interstitial above is
    // not just a missed press.
    EXPECT_NE(At(Output(), "点击进入load"), std::string::npos) << Output();

    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_NE(At(Output(), "[AdManager] ShowInterstitialVideo time"), std::string::npos) << Output();

    eng::Prefs::Open(_dir / "data" / "prefs.db");
    // Moves the first played day far into the past between runs, while no game process has the
    // database open. The third run then falls under the rule for later days.
    eng::Prefs::SetString("UserFirstGamePlayedDate", "2000-01-01");
    eng::Prefs::Close();
    ASSERT_EQ(Game({"--script", script.string()}), 0) << Output();
    EXPECT_NE(At(Output(), "[AdManager] ShowInterstitialVideo time"), std::string::npos) << Output();
}

}  // namespace
