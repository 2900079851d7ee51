// What a player who starts the game from a terminal sees: the log's warnings and errors, and where
// the data folder and a saved song are; the information and debug lines stay in vormel.log, and
// --verbose echoes them too.
#include <string>
#include <vector>

#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

// Mod 2: a sound on a performer, then the song saved; its four loops of 7.5 s are recorded.
constexpr const char* kSaveSong =
    "wait 0.5\n"
    "press @Canvas/SafeArea/GameLayer/Palette/Viewport/Content/Item_0\n"
    "move 132 925 over 0.4\n"
    "wait 0.1\n"
    "release\n"
    "wait 1\n"
    "press @Canvas/SafeArea/GameLayer/SaveBtn\n"
    "release\n"
    "wait 40\n"
    "quit\n";

class TerminalRunTest : public GameRunTest {
protected:
    // The terminal's output of the game's first start on `data`, started as a player would, plus
    // `more` options.
    std::string Terminal(const fs::path& data, const std::vector<std::string>& more) {
        WriteFile(_dir / "save.txt", kSaveSong);
        std::vector<std::string> args{
            VORMEL_GAME,      "--headless",  "--data-dir", data.string(), "--config",
            _config.string(), "--stage-mod", "2",          "--script",    (_dir / "save.txt").string()};
        args.insert(args.end(), more.begin(), more.end());
        Process game(args, _dir / "terminal.txt");
        EXPECT_EQ(game.Wait(std::chrono::seconds(120)), 0) << ReadFile(_dir / "terminal.txt");
        return ReadFile(_dir / "terminal.txt");
    }
};

TEST_F(TerminalRunTest, TheTerminalShowsProblemsAndWhereTheFilesAreAndVerboseShowsTheWholeLog) {
    const fs::path data = _dir / "data";
    const std::vector<std::string> problemsAndFiles = {
        "starting; data folder " + data.string() + ", settings ",
        "stage: saved the song to " + (data / "song_mod2_").string(),
        "IP Code start :",                                 // a warning
        "获取到 MainActivity checkIsFirstInstall : True",  // an error
    };
    const std::vector<std::string> information = {"[DEBUG]--", "stopped after"};

    const std::string quiet = Terminal(data, {});
    const std::string log = ReadFile(data / "vormel.log");
    for (const auto& text : problemsAndFiles) EXPECT_NE(quiet.find(text), std::string::npos) << text << "\n" << quiet;
    for (const auto& text : information) {
        EXPECT_EQ(quiet.find(text), std::string::npos) << text << "\n" << quiet;
        EXPECT_NE(log.find(text), std::string::npos) << text;
    }

    fs::rename(data, _dir / "quiet");
    const std::string verbose = Terminal(data, {"--verbose"});
    for (const auto& text : problemsAndFiles) EXPECT_NE(verbose.find(text), std::string::npos) << text;
    for (const auto& text : information) EXPECT_NE(verbose.find(text), std::string::npos) << text;
}

}  // namespace
