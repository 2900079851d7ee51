// Playing the stage with the keyboard alone: a number key chooses the slot, the arrows or Tab
// move a highlight over the palette's sounds, and Enter drops the sound there as a drag would.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "game/core/IAdRewarded.h"
#include "game/core/VormelGlobalFunc.h"
#include "tests/game/stage/StageFixture.h"

namespace stagekeystest {

// Eight sounds, more than the palette shows at once; e's icon and slot 5 are locked.
class StageKeysTest : public stagetest::StageFixture {
protected:
    stagetest::StageContent Content() const override {
        stagetest::StageContent c;
        for (const char* name : {"f", "g", "h"}) c.sounds.push_back({name});
        return c;
    }
    void TearDown() override {
        VormelGlobalFunc::SetRewardAdHandler(nullptr);
        StageFixture::TearDown();
    }
    std::optional<int> Focused() const {
        std::optional<int> focused;
        for (const auto& [k, item] : stage->gameItems())
            if (item->focusObj->activeSelf()) {
                EXPECT_FALSE(focused) << "two highlights";
                focused = k;
            }
        return focused;
    }
    bool Chosen(int k) const { return Slot(k)->defaultCharacter()->Find("select")->activeInHierarchy(); }
    bool InView(int k) const {
        const eng::Rect view = eng::UiLayout::CanvasRect(stage->gameItemRoot->parent());
        const eng::Rect icon = eng::UiLayout::CanvasRect(Item(k)->gameObject());
        return icon.x >= view.x - 0.01f && icon.max().x <= view.max().x + 0.01f;
    }
};

TEST_F(StageKeysTest, EnterDropsTheHighlightedSoundOnTheChosenSlotByTheRulesOfADrop) {
    stage->loadPanel->SetActive(true);  // nothing while the waiting overlay covers the stage
    for (const char* key : {"Right", "5", "Enter"}) Key(key);
    EXPECT_EQ(Focused(), std::nullopt);
    EXPECT_FALSE(Slot(4)->GetData().IsSetData);
    stage->loadPanel->SetActive(false);

    Key("Right");
    EXPECT_EQ(Focused(), 0);
    Key("5");
    EXPECT_TRUE(Chosen(4));
    EXPECT_EQ(stage->curSelectItem(), nullptr);  // an empty slot has no performer to select
    Key("Enter");
    ASSERT_TRUE(Slot(4)->GetData().IsSetData);
    EXPECT_EQ(Slot(4)->GetData().TableData->modName, "a");
    EXPECT_TRUE(Item(0)->GetData().IsSet);
    EXPECT_EQ(stage->setModCnt(), 1);
    EXPECT_TRUE(Tracked("ingame_taptoplay"));
    Until([&] { return stage->isStartTime(); }, 30);  // the first sound starts the clock
    EXPECT_TRUE(stage->isStartTime());

    // The highlight passes over used sounds and wraps round, and the palette keeps it in view.
    ASSERT_FALSE(InView(7));
    Key("Right");
    EXPECT_EQ(Focused(), 1);
    Key("Left");
    EXPECT_EQ(Focused(), 7);
    EXPECT_TRUE(InView(7));
    Key("Tab");
    EXPECT_EQ(Focused(), 1);
    EXPECT_TRUE(InView(1));

    Key("Enter");  // the slot was taken: no slot is chosen now
    EXPECT_FALSE(Item(1)->GetData().IsSet);
    Key("1");
    Key("Enter");  // placed while the clock runs: it waits for the next loop
    ASSERT_TRUE(Slot(0)->GetData().IsSetData);
    EXPECT_EQ(Slot(0)->GetData().TableData->modName, "b");
    Frames(20);
    EXPECT_TRUE(Slot(0)->performer()->Find("wait")->activeSelf());

    // A slot with a sound takes no other: its performer is selected, and Enter changes nothing.
    Key("5");
    EXPECT_EQ(stage->curSelectItem(), Slot(4));
    Key("Right");
    EXPECT_EQ(Focused(), 2);
    Key("Enter");
    EXPECT_EQ(Slot(4)->GetData().TableData->modName, "a");
    EXPECT_FALSE(Item(2)->GetData().IsSet);
    EXPECT_EQ(stage->setModCnt(), 2);
}

TEST_F(StageKeysTest, ALockedIconOrSlotAsksForItsAdAsAPressWould) {
    std::vector<std::pair<AdType, IAdRewarded*>> asked;
    VormelGlobalFunc::SetRewardAdHandler([&](AdType type, IAdRewarded* source) { asked.emplace_back(type, source); });
    for (int k = 0; k < 5; ++k) Key("Right");
    ASSERT_EQ(Focused(), 4);  // e, locked
    Key("1");
    Key("Enter");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, AdType::unlockicon);
    EXPECT_EQ(asked[0].second, static_cast<IAdRewarded*>(Item(4)));
    EXPECT_TRUE(stage->loadPanel->activeSelf());
    EXPECT_FALSE(Slot(0)->GetData().IsSetData);
    stage->loadPanel->SetActive(false);

    Key("Right");
    Key("6");  // slot 5, locked
    Key("Enter");
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].first, AdType::unlockrole);
    EXPECT_EQ(asked[1].second, static_cast<IAdRewarded*>(Slot(5)));
    EXPECT_FALSE(Slot(5)->GetData().IsSetData);
    EXPECT_FALSE(Item(5)->GetData().IsSet);
    Slot(5)->OnAdRewarded(true, AdType::unlockrole);
    EXPECT_EQ(Slot(5)->GetData().TableData->modName, "f");
    EXPECT_TRUE(Item(5)->GetData().IsSet);
}

// A number key's choice is for Enter only: a tap on an icon afterwards places nothing.
TEST_F(StageKeysTest, ATapAfterANumberKeyPlacesNothing) {
    Key("1");
    ASSERT_TRUE(Chosen(0));
    Press(Item(0)->gameObject());
    EXPECT_FALSE(Slot(0)->GetData().IsSetData);
    EXPECT_FALSE(Chosen(0));
    EXPECT_FALSE(Item(0)->GetData().IsSet);
}

}  // namespace stagekeystest
