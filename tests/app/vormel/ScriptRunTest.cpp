// Headless runs of the game executable with scripted input: every one of them ends.
#include <gtest/gtest.h>

#include <regex>

#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

class ScriptRunTest : public GameRunTest {
protected:
    // Puts the script in the one file the fixture owns, replacing the script of an earlier call,
    // and returns the exit code of the run. The --script pair goes after the caller's own
    // arguments.
    int Play(const std::string& script, std::vector<std::string> args = {}) {
        WriteFile(_script, script);
        args.insert(args.end(), {"--script", _script.string()});
        return Game(args);
    }
    // The frames the run went through, or -1 when it did not say.
    int FramesRun() const {
        std::smatch frames;
        // The matches point into the searched string, so the output has to live in a named
        // variable until frames[1] is read.
        const std::string out = Output();
        return std::regex_search(out, frames, std::regex("stopped after (\\d+) frames")) ? std::stoi(frames[1]) : -1;
    }

    fs::path _script = _dir / "script.txt";
};

TEST_F(ScriptRunTest, BadScriptsAreUsageErrorsNamingTheLineBeforeTheGameStarts) {
    struct Case {
        std::string script;
        std::vector<std::string> args;
        std::string said;
    };
    const std::vector<Case> cases{
        {"press 10 20\njump 1 2\n", {}, "vormel: input script line 2: unknown command 'jump'"},
        {"# a tap\n\nkey\n", {}, "vormel: input script line 3: key needs a key name"},
        {"wait 1\nmove 10 20 over\n", {}, "vormel: input script line 2: expected a duration"},
        {"wait 2s\nquit\n", {}, "vormel: input script line 1: expected seconds, not '2s'"},
        {"at 1 press 10 2o\n", {}, "vormel: input script line 1: expected Y, not '2o'"},
        // The stage's script waits for the stage; its lines keep their numbers.
        {"pause on\nfocus\nat x quit\n", {"--stage-mod", "1"}, "vormel: input script line 3: expected a time"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Play(c.script, c.args), 2) << Output();
        EXPECT_TRUE(Said(c.said)) << Output();
        EXPECT_FALSE(Said("stopped after")) << "no frame ran\n" << Output();
    }
    // The path stays valid as an argument but the file is gone, and that ends with the same exit
    // code 2 as a script that does not parse.
    fs::remove(_script);
    EXPECT_EQ(Game({"--script", _script.string()}), 2) << Output();
    EXPECT_TRUE(Said("vormel: cannot read input script " + _script.string())) << Output();
}

TEST_F(ScriptRunTest, AScriptThatNeverQuitsEndsAtTheFrameLimit) {
    ASSERT_EQ(Play("wait 1\nkey Space\n"), 0) << Output();
    EXPECT_TRUE(Said("the script did not quit; the headless run ends at its limit of 36000 frames")) << Output();
    EXPECT_EQ(FramesRun(), 36000);
}

TEST_F(ScriptRunTest, WaitsGoOnWhileTheGameIsPaused) {
    ASSERT_EQ(Play("pause on\nwait 1\npause off\nwait 0.5\nquit\n"), 0) << Output();
    EXPECT_LT(At(Output(), "application paused"), At(Output(), "application resumed")) << Output();
    EXPECT_FALSE(Said("did not quit")) << Output();
    // At 60 frames a second, 1 s paused and 0.5 s after it make 60 + 30 = 90 frames. If waits
    // stood still during a pause, "pause off" would never be reached and the run would go on to
    // the frame limit.
    EXPECT_NEAR(FramesRun(), 90, 2) << Output();
}

}  // namespace
