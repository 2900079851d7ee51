// The stage played headless on the content the build made, with a mouse, a finger and the
// keyboard as input scripts drive them.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

constexpr const char* kPlaced = "[ProductAnalytics] ingame_taptoplay";
constexpr const char* kFirstIcon = "@Canvas/SafeArea/GameLayer/Palette/Viewport/Content/Item_0";

class StageInputRunTest : public GameRunTest {
protected:
    bool PlacedWith(const std::string& script) {
        fs::remove_all(_dir / "data");
        WriteFile(_dir / "input.txt",
                  "wait 2\n" + script + "wait 1\nscreenshot " + (_dir / "after.png").string() + "\nquit\n");
        EXPECT_EQ(Game({"--stage-mod", "1", "--script", (_dir / "input.txt").string()}), 0) << Output();
        return Said(kPlaced);
    }
};

// Let go over the middle of the second performer of the top row (screen pixels of the 1080 x 1920
// screen, top-left origin): a mouse's icon is under the pointer and lands there; a finger's floats
// above and ahead of it, past the top row, and lands nowhere.
TEST_F(StageInputRunTest, AMouseDropsWhereItPointsAndAFingerWhereItsIconFloats) {
    for (const std::string kind : {"mouse", "touch"}) {
        const std::string drag = "pointer " + kind + "\npress " + kFirstIcon +
                                 "\nmove 405 660 over 0.4\nwait 0.3\nscreenshot " + (_dir / "held.png").string() +
                                 "\nrelease\n";
        EXPECT_EQ(PlacedWith(drag), kind == "mouse") << kind << "\n" << Output();
        EXPECT_TRUE(IsPng(_dir / "held.png")) << kind;
    }
}

TEST_F(StageInputRunTest, ArrowsANumberAndEnterPlaceASound) {
    EXPECT_FALSE(PlacedWith("key Right\nkey 2\n")) << Output();
    EXPECT_TRUE(PlacedWith("key Right\nkey 2\nkey Enter\n")) << Output();
}

}  // namespace
