// States a player must tell apart on sight: a performer waiting for the next loop, a muted one,
// and the listen button of a performer that solos.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/stage/StageFixture.h"

namespace stagestatestest {

class StageStatesTest : public stagetest::StageFixture {
protected:
    // "wait", "pause" or "" for what the performer on slot k shows.
    std::string Badge(int k) const {
        eng::GameObject* performer = Slot(k)->performer();
        const bool wait = performer->Find("wait")->activeSelf(), pause = performer->Find("pause")->activeSelf();
        EXPECT_FALSE(wait && pause) << k;
        return wait ? "wait" : pause ? "pause" : "";
    }
    bool ListenOn() const { return stage->listenOnObj->activeInHierarchy(); }
    void Select(int k) {
        stage->SelectPlayerMod(Slot(k));
        Frames(1);
    }
    void Listen() {
        stage->OnListenBtnClick();
        Frames(1);
    }
    void Mute() {
        stage->OnMuteBtnClick();
        Frames(1);
    }
    void UntilJoined(int k) {
        Until([&] { return !Slot(k)->GetData().IsMute && !Slot(k)->isAniPlaying(); }, 200);
        ASSERT_FALSE(Slot(k)->GetData().IsMute) << k;
    }
};

TEST_F(StageStatesTest, WaitingAndMutedPerformersShowTheirOwnBadges) {
    Drop(0, 0);
    UntilJoined(0);
    EXPECT_EQ(Badge(0), "");
    Drop(1, 1);
    Frames(20);  // past its entrance, while the loop runs
    EXPECT_EQ(Badge(1), "wait");
    UntilJoined(1);
    EXPECT_EQ(Badge(1), "");
    Select(1);
    Mute();
    EXPECT_EQ(Badge(1), "pause");
    Mute();
    EXPECT_EQ(Badge(1), "");
    Listen();  // the others are muted by the solo
    EXPECT_EQ(Badge(0), "pause");
}

// On while the selected performer solos, so a press on it would end the solo.
TEST_F(StageStatesTest, ListenShowsOnWhileTheSelectedPerformerSolos) {
    Drop(0, 0);
    UntilJoined(0);
    Drop(1, 1);
    UntilJoined(1);
    Select(1);
    EXPECT_FALSE(ListenOn());
    Listen();
    EXPECT_TRUE(ListenOn());
    Select(0);  // muted by the solo
    EXPECT_FALSE(ListenOn());
    Select(1);
    EXPECT_TRUE(ListenOn());
    Mute();
    EXPECT_FALSE(ListenOn());
    Mute();
    EXPECT_TRUE(ListenOn());

    // A sound that joins at the next loop is heard with it; the solo holds until listen ends it.
    Drop(2, 2);
    Frames(20);
    EXPECT_EQ(Badge(2), "wait");
    UntilJoined(2);
    EXPECT_TRUE(ListenOn());
    Listen();
    EXPECT_FALSE(ListenOn());
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(Slot(k)->GetData().IsMute) << k;
}

}  // namespace stagestatestest
