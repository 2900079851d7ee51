/*
 * Drives the home screen through its list, tag bar, promotion cards and advertisement requests,
 * and reads the outcome back from the entries, the log and the analytics buffer. A test sets its
 * tables first and then calls Open, which starts the engine and shows home once; ShowAgain repeats
 * the showing with a chosen previous layer. Two kinds of time matter: frames advance game time,
 * the manual clock gives wall time, and Pass moves both. Counters and reports build up within a
 * test, so cases set them anew or compare before and after.
 */
#include "game/screens/MainLayer.h"

#include <fmt/format.h>

#include "engine/core/Clock.h"
#include "engine/core/CompositeFormat.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdnManager.h"
#include "game/ads/AdsManager.h"
#include "game/core/GameLog.h"
#include "game/screens/SongItem.h"
#include "game/screens/TagItem.h"
#include "game/tables/TagTable.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screenstest;

constexpr const char* kModHeader =
    "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n";

// The shipped home screen over two playable mods and two promotion cards, with as many tags
// as a test asks for; the ads manager reaches a host that never has an advertisement ready.
class MainLayerTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // On cards the lockSlot column holds a web address, where the mods have a number. CardA
        // carries tags 1 and 2 and CardB tag 2 alone, so the chosen tag decides which of them can
        // show.
        tables.Set("modMain", std::string(kModHeader) +
                                  "1\t1\tOne\tc1\t0\t0.75\t5\t0\t0\t1\t0\n"
                                  "2\t2\tTwo\tc2\t0\t0.75\t5\t0\t0\t2\t0\n"
                                  "3\t10001\tCardA\tc3\t0\t0\thttps://cp.test/a\t0\t0\t1,2\t0\n"
                                  "4\t10002\tCardB\tc4\t0\t0\thttps://cp.test/b\t0\t0\t2\t0\n");
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", ShippedTemplate("MainLayer"));
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/GameLoadLayer", Stub("GameLoadLayer"));
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/GameLayer", Stub("GameLayer"));
        auto clock = std::make_unique<eng::ManualClock>(eng::DateTime::FromParts(2027, 3, 1, 12, 0, 0));
        // The engine takes ownership on the next line, so the member keeps a plain pointer; the
        // local of the same name is empty after the move.
        this->clock = clock.get();
        engine.SetClock(std::move(clock));
        GameData::IsNewUser = false;
        // One hour ago counts as the player's first day; the interval tests move this date two
        // days back for a later day.
        GameData::SetUserFirstGamePlayedDate(this->clock->Now().AddSeconds(-3600));
        GameData::SetMainTag(1);
    }
    // Tags 1..count, then the home screen shown once.
    void Open(int tags) {
        std::string text = "tagid\ttags\n";
        for (int i = 1; i <= tags; ++i) text += fmt::format("{0}\ttag_{0}\n", i);
        tables.Set("tagTable", text);
        TagTable::ResetForTests();
        Start();
        AdsManager::ResetForTests();
        AdsManager::adMgr = std::make_shared<AdnManager>();
        Show(Layer::MainLayer);
        home = static_cast<MainLayer*>(LayerManager::Find(Layer::MainLayer));
        ASSERT_NE(home, nullptr);
        Frames(10);  // the delayed first position check
    }
    // Shown again as after a stay elsewhere; `fromStage` as the stage's home button leaves it.
    void ShowAgain(bool fromStage) {
        home->gameObject()->SetActive(false);
        // Has to be set before Show, because the previous layer is what tells a return from the
        // stage from another showing.
        LayerManager::curLastLayer = fromStage ? Layer::GameLayer : Layer::MainLayer;
        Show(Layer::MainLayer);
        Frames(2);
    }
    std::string VisibleCards() const {
        std::string out;
        for (const auto& item : home->songItems())
            if (item->isCard() && item->gameObject()->activeSelf())
                out += (out.empty() ? "" : ",") + std::to_string(item->data()->modID);
        return out.empty() ? "none" : out;
    }
    std::string Order() const {
        std::string out;
        for (const auto& item : home->songItems())
            out += (out.empty() ? "" : ",") + std::to_string(item->data()->modID);
        return out;
    }
    // Finds the entry by the mod it holds now. After a reordering the same id can sit in another
    // entry, so a pointer kept from before ShowAgain may belong to a different mod.
    SongItem* Item(int modId) const {
        for (const auto& item : home->songItems())
            if (item->data()->modID == modId) return item.get();
        return nullptr;
    }
    eng::Scrollbar* Bar() const { return home->tagRect->horizontalScrollbar.get(); }
    // The first character stands for the left marker and the second for the right, so "<-" means
    // that the left one alone is on.
    std::string Markers() const {
        return std::string(home->leftObj->activeSelf() ? "<" : "-") + (home->rightObj->activeSelf() ? ">" : "-");
    }
    // Placements the ads manager went on to ask the host for, in order.
    std::vector<std::string> Requests() const {
        // Taken from the analytics buffer, since the host has no advertisement to show. The buffer
        // keeps growing, so callers compare sizes before and after; reports without a type are
        // left out.
        std::vector<std::string> out;
        for (const ReportBuffer& r : AnalyticDataHelper::reportDatas)
            if (r.eventName == "ad_inter_shouldshow" && r.datas)
                if (const AnalyticValue* v = r.datas->Find("type")) out.push_back(AnalyticProperties::TextOf(*v));
        return out;
    }
    // Game time for the ads manager's interval, and wall clock past its 3-second gate.
    void Pass(float seconds) {
        // Adding one half before the cast rounds to the nearest frame: 25 s at 60 frames a second
        // gives 1500 even if the float division lands just below.
        Frames(static_cast<int>(seconds / kStep + 0.5f));
        clock->AdvanceSeconds(seconds + 4);
    }

    eng::ManualClock* clock = nullptr;
    MainLayer* home = nullptr;
};

// Two featured mods around a card: once the first has been played, the second leads the list and
// every entry after it moves, so entries set up as cards show mods and the other way round.
TEST_F(MainLayerTest, EveryEntryAnswersItsPressAfterThePlayedFeaturedModLeavesTheFront) {
    tables.Set("modMain", std::string(kModHeader) +
                              "1\t1\tOne\tc1\t0\t0.75\t5\t0\t0\t1\t0\n"
                              "2\t2\tTwo\tc2\t0\t0.75\t5\t0\t0\t1\t1\n"
                              "3\t10001\tCard\tc3\t0\t0\thttps://cp.test/a\t0\t0\t1\t0\n"
                              "4\t3\tThree\tc4\t0\t0.75\t5\t0\t0\t1\t2\n");
    Open(1);
    ASSERT_EQ(Order(), "2,1,10001,3");
    Item(2)->btn->onClick.Invoke();
    Until([&] { return !Item(2)->isClick(); });
    ShowAgain(true);
    // Mod 2 has a p1 of 1 and mod 3 has 2, so mod 3 takes the front once mod 2 has been played,
    // and mod 2 falls back to its place in table order. The third entry thus turns from card to
    // mod and the fourth from mod to card.
    ASSERT_EQ(Order(), "3,1,2,10001");
    for (const auto& item : home->songItems()) {
        SCOPED_TRACE(item->data()->modID);
        eng::LogCapture log;
        const int cardPresses = GameData::ClickAdItemCnt();
        if (item->isCard()) {
            item->adBtn->onClick.Invoke();
            EXPECT_EQ(GameData::ClickAdItemCnt(), cardPresses + 1);
        } else {
            item->btn->onClick.Invoke();
            EXPECT_TRUE(log.Contains("点击songitem"));
            // This message comes from a press that finds another still being handled, so two
            // listeners on one button would log it after a single press.
            EXPECT_FALSE(log.Contains("已经点击返回")) << "one listener per button";
            Until([&] { return !item->isClick(); });
        }
    }
}

// After the featured mod is played the entries shift: each shows only when its new mod carries the
// chosen tag.
TEST_F(MainLayerTest, EntriesThatShiftFollowTheChosenTag) {
    tables.Set("modMain", std::string(kModHeader) +
                              "1\t1\tOne\tc1\t0\t0.75\t5\t0\t0\t1\t1\n"
                              "2\t2\tTwo\tc2\t0\t0.75\t5\t0\t0\t2\t0\n"
                              "3\t3\tThree\tc3\t0\t0.75\t5\t0\t0\t1\t2\n");
    Open(2);
    home->tagItems()[1]->SetTogTure();
    ASSERT_EQ(Order(), "1,2,3");
    Item(1)->btn->onClick.Invoke();
    Until([&] { return !Item(1)->isClick(); });
    ShowAgain(true);
    ASSERT_EQ(Order(), "3,1,2");
    // The second entry showed mod 2 and now holds mod 1 with tag 1, so it must hide; the third
    // held mod 3 with tag 1 and now holds mod 2 with tag 2, so it must show.
    std::string shown;
    for (const auto& item : home->songItems())
        if (item->gameObject()->activeSelf()) shown += (shown.empty() ? "" : ",") + std::to_string(item->data()->modID);
    EXPECT_EQ(shown, "2");
}

TEST_F(MainLayerTest, PromotionCardsFollowTheShowCountTheCardPressesAndTheChosenTag) {
    Open(2);
    struct Case {
        int showCntBefore, adClicks, mainTag;
        const char* cards;
    };
    // ShowAgain adds one to the count, so 3 before makes a fourth show without cards and 4 before
    // a fifth with them. One card press still leaves them, two hide them, and no card carries tag
    // 3.
    for (const Case& c : {Case{3, 0, 1, "none"}, Case{4, 0, 1, "10001"}, Case{4, 0, 2, "10001,10002"},
                          Case{9, 1, 2, "10001,10002"}, Case{9, 2, 2, "none"}, Case{9, 0, 3, "none"}}) {
        SCOPED_TRACE(fmt::format("shown {} times, {} card presses, tag {}", c.showCntBefore, c.adClicks, c.mainTag));
        GameData::SetShowMainCnt(c.showCntBefore);
        GameData::SetClickAdItemCnt(c.adClicks);
        GameData::SetMainTag(c.mainTag);
        ShowAgain(false);
        EXPECT_EQ(GameData::ShowMainCnt(), c.showCntBefore + 1);
        EXPECT_EQ(VisibleCards(), c.cards);
        // Mod 1 carries tag 1 alone, yet it stays visible under tags 2 and 3, which are written
        // straight to GameData here without a toggle being pressed.
        EXPECT_TRUE(Item(1)->gameObject()->activeSelf()) << "playable entries keep their visibility";
    }
}

TEST_F(MainLayerTest, TheSecondCardPressHidesEveryCardAtOnce) {
    Open(2);
    GameData::SetShowMainCnt(9);
    GameData::SetMainTag(2);
    ShowAgain(false);
    ASSERT_EQ(VisibleCards(), "10001,10002");
    SongItem* card = Item(10002);
    card->adBtn->onClick.Invoke();
    EXPECT_EQ(GameData::ClickAdItemCnt(), 1);
    EXPECT_EQ(VisibleCards(), "10001,10002");
    const ReportBuffer* press = Event("click_cp_modlist");
    ASSERT_NE(press, nullptr);
    ASSERT_TRUE(press->datas);
    EXPECT_EQ(AnalyticProperties::TextOf(*press->datas->Find("url")), "https://cp.test/b");
    // The second press lands on the other card: presses are counted together, not per card.
    Item(10001)->adBtn->onClick.Invoke();
    EXPECT_EQ(GameData::ClickAdItemCnt(), 2);
    EXPECT_EQ(VisibleCards(), "none");
    ShowAgain(false);
    EXPECT_EQ(VisibleCards(), "none") << "and they stay hidden";
}

// Twelve tags overflow the bar: scroll positions and the markers they leave, with the logged value.
TEST_F(MainLayerTest, TheEdgeMarkersFollowTheScrollbarRoundedToTwoDecimals) {
    Open(12);
    ASSERT_GT(home->tagRoot->rectTransform().sizeDelta.x, home->viewportWidth()) << "the bar must overflow";
    struct Case {
        float value;
        const char* markers;
    };
    // The value is rounded before it is compared with the ends: 0.004 becomes 0.00 and counts as
    // the start, 0.006 becomes 0.01 and leaves both markers on, 0.996 becomes 1.00 and counts as
    // the end.
    for (const Case& c : {Case{0.5f, "<>"}, Case{0.0f, "->"}, Case{0.004f, "->"}, Case{0.006f, "<>"},
                          Case{0.994f, "<>"}, Case{0.996f, "<-"}, Case{1.0f, "<-"}}) {
        SCOPED_TRACE(c.value);
        eng::LogCapture log;
        Bar()->SetValue(c.value);
        Frames(1);
        EXPECT_EQ(Markers(), c.markers);
        EXPECT_TRUE(log.Contains(fmt::format("{}", c.value))) << "the value is logged";
    }
}

TEST_F(MainLayerTest, ChoosingACutOffTagScrollsItJustInsideTheEdgeAndLogsTheValue) {
    Open(12);
    const float layerWidth = LayerManager::width();
    struct Case {
        float from;
        int tag;  // 1-based
        const char* side;
        float edge;  // where the tag's edge plus the margin ends up, in the content's parent
    };
    // Tag 1 is chosen when home opens, so it comes last, after 7 and 4, when choosing it is a
    // change again. Its edge of 0 is a mark that selects the check for a bar exactly at its start.
    for (const Case& c :
         {Case{0.0f, 7, "右边遮挡", layerWidth - 101}, Case{1.0f, 4, "左边遮挡", 68}, Case{1.0f, 1, "左边遮挡", 0}}) {
        SCOPED_TRACE(c.tag);
        Bar()->SetValue(c.from);
        Frames(2);
        eng::LogCapture log;
        TagItem* tag = home->tagItems()[c.tag - 1].get();
        tag->choiceToggle->SetIsOn(true);
        Frames(2);
        const float value = Bar()->value();
        EXPECT_TRUE(log.Contains(std::string("[INFO]--") + c.side + "," + eng::Composite("{0}", value))) << value;
        const eng::Rect rect = eng::UiLayout::CanvasRect(tag->gameObject());
        const eng::Rect content = eng::UiLayout::CanvasRect(home->tagRoot.get());
        const float cpos = home->tagRoot->rectTransform().anchoredPosition.x;
        if (c.edge == 0) {
            EXPECT_EQ(value, 0.0f) << "the first tag scrolls the bar to its start";
        } else if (std::string(c.side) == "右边遮挡") {
            // The tag's edge is taken relative to the content and shifted by the content's own
            // position. With the margin of 55 it comes to layerWidth - 101, so the tag itself ends
            // at layerWidth - 156.
            EXPECT_NEAR(cpos + rect.x + rect.width - content.x + 55, c.edge, 0.5f);
        } else {
            // The same for the left edge: 68 plus the margin puts the tag's left side at 123.
            EXPECT_NEAR(cpos + rect.x - content.x - 55, c.edge, 0.5f);
        }
        EXPECT_EQ(GameData::MainTag(), c.tag);
    }
}

TEST_F(MainLayerTest, ANarrowBarNeverScrollsNorChangesItsMarkers) {
    Open(2);
    ASSERT_LT(home->tagRoot->rectTransform().sizeDelta.x, home->viewportWidth());
    eng::LogCapture log;
    home->tagItems()[1]->choiceToggle->SetIsOn(true);
    // On an overflowing bar 0.5 would turn both markers on.
    Bar()->SetValue(0.5f);
    Frames(2);
    EXPECT_EQ(GameData::MainTag(), 2);
    EXPECT_FALSE(log.ContainsSubstring("遮挡"));
    EXPECT_EQ(Markers(), "--");
}

// Whether the manager went on to ask after a gap of game time since its last counted request.
TEST_F(MainLayerTest, ComingBackFromTheStageAsksForABackhomeInterstitialAt30SOnTheFirstDayThen20) {
    Open(2);
    struct Case {
        bool firstDay;
        float gap;
        bool asked;
    };
    for (const Case& c : {Case{true, 25, false}, Case{true, 31, true}, Case{false, 15, false}, Case{false, 21, true}}) {
        SCOPED_TRACE(fmt::format("first day {}, {} s", c.firstDay, c.gap));
        GameData::SetUserFirstGamePlayedDate(clock->Now().AddSeconds(c.firstDay ? -3600 : -2 * 86400));
        // 40 s exceeds both the 30 s of the first day and the 20 s of later ones, so the return
        // that follows is counted in each case and the gap is measured from it.
        Pass(40);
        ShowAgain(true);  // a counted request restarts the interval
        const size_t before = Requests().size();
        const int opened = GameData::OpenMainCnt();
        Pass(c.gap);
        eng::LogCapture log;
        ShowAgain(true);
        EXPECT_EQ(GameData::OpenMainCnt(), opened + 1);
        EXPECT_EQ(log.ContainsSubstring("[AdManager] ShowInterstitialVideo time"), c.asked);
        ASSERT_EQ(Requests().size(), before + (c.asked ? 1 : 0));
        // Holds for refused cases too: the last entry is then the request made after the 40 s.
        EXPECT_EQ(Requests().back(), "backhome");
    }
    const size_t before = Requests().size();
    // Long enough for the interval to allow a request, so the previous layer is what holds it
    // back.
    Pass(40);
    ShowAgain(false);
    EXPECT_EQ(Requests().size(), before) << "only the way back from the stage asks";
}

TEST_F(MainLayerTest, ThePlayPressAsksForAStartPlayInterstitialUnlessANewUserIsInHisFirst300S) {
    Open(2);
    struct Case {
        bool newUser;
        float gameTime;
        bool firstDay;
        bool asked;
    };
    for (const Case& c : {Case{false, 0, true, false}, Case{false, 0, false, true}, Case{true, 299, false, false},
                          Case{true, 301, false, true}}) {
        SCOPED_TRACE(fmt::format("new user {}, {} s played, first day {}", c.newUser, c.gameTime, c.firstDay));
        GameData::SetUserFirstGamePlayedDate(clock->Now().AddSeconds(c.firstDay ? -3600 : -2 * 86400));
        Pass(40);
        ShowAgain(true);
        Pass(10);  // under the first day's 30 s, over the later days' none
        GameData::IsNewUser = c.newUser;
        GameData::GameTime = c.gameTime;
        const size_t before = Requests().size();
        eng::LogCapture log;
        SongItem* item = Item(1);
        item->btn->onClick.Invoke();
        Frames(5);
        // The message shows that the press got as far as the advertisement decision, which is less
        // than a request: on the first day the old user reaches it, but 10 s is under 30 and
        // nothing is asked.
        EXPECT_EQ(log.Contains("点击进入广告判断"), !(c.newUser && c.gameTime <= 300));
        ASSERT_EQ(Requests().size(), before + (c.asked ? 1 : 0));
        if (c.asked) {
            EXPECT_EQ(Requests().back(), "startPlay");
        }
        EXPECT_TRUE(log.Contains("点击进入load")) << "the mod opens either way";
        EXPECT_FALSE(item->isClick());
    }
}

// The first press of a player counts as his first; a second press while one is handled is ignored.
TEST_F(MainLayerTest, APlayPressTracksTheModAndTheChosenTagOnceWhileItIsHandled) {
    Open(2);
    GameData::IsNewUser = true;  // straight on to the loading layer, which opens a frame later
    GameData::SetMainTag(2);
    for (const int playedBefore : {0, 3}) {
        SCOPED_TRACE(playedBefore);
        GameData::SetClickPlayCnt(playedBefore);
        // Cleared so that the events counted below belong to this round; nu_click_play is expected
        // just when the earlier count was 0.
        AnalyticDataHelper::reportDatas.clear();
        eng::LogCapture log;
        SongItem* item = Item(2);
        item->btn->onClick.Invoke();
        // No frame runs between the two presses, so the second finds the first still being
        // handled.
        item->btn->onClick.Invoke();
        EXPECT_TRUE(log.Contains("已经点击返回"));
        EXPECT_EQ(GameData::ClickPlayCnt(), playedBefore + 1);
        EXPECT_TRUE(GameData::GetIsModEnter(2));
        EXPECT_EQ(Event("nu_click_play") != nullptr, playedBefore == 0);
        int plays = 0;
        for (const ReportBuffer& r : AnalyticDataHelper::reportDatas) plays += r.eventName == "click_play";
        EXPECT_EQ(plays, 1);
        const ReportBuffer* play = Event("click_play");
        ASSERT_NE(play, nullptr);
        ASSERT_TRUE(play->datas);
        const AnalyticValue* mod = play->datas->Find("mod_id");
        ASSERT_NE(mod, nullptr);
        EXPECT_EQ(std::get<int32_t>(*mod), 2);
        EXPECT_EQ(AnalyticProperties::TextOf(*play->datas->Find("tab_theme")), "tag_2");
        Until([&] { return !item->isClick(); });
        EXPECT_TRUE(log.Contains("点击进入load"));
        LayerManager::Find(Layer::GameLoadLayer)->Close();  // as the loading layer goes once done
        Frames(1);
    }
}

TEST_F(MainLayerTest, EveryTagChoiceTracksItsTagTheFirstOneIncluded) {
    Open(3);
    auto chosen = [] {
        std::vector<std::string> out;
        for (const ReportBuffer& r : AnalyticDataHelper::reportDatas)
            if (r.eventName == "click_home_tab" && r.datas)
                out.push_back(AnalyticProperties::TextOf(*r.datas->Find("tab_theme1")));
        return out;
    };
    // Opening home already reports the saved tag, before a toggle is touched.
    EXPECT_EQ(chosen(), std::vector<std::string>{"tag_1"});
    home->tagItems()[2]->choiceToggle->SetIsOn(true);
    EXPECT_EQ(chosen(), (std::vector<std::string>{"tag_1", "tag_3"}));
}

TEST_F(MainLayerTest, OnlyTheWayHomeFromTheStageHandsTheModsSetBack) {
    catalogue.AddTemplate("Mod1/Prefab/bg_0", R"({"name": "bg_0"})");
    Open(2);
    // The handle stays in scope to the end of the test, so the count falling to 0 comes from the
    // return from the stage and not from the handle going away.
    auto load = GameResourceManager::Instance().LoadPrefabAsync(1, "bg_0");
    Until([&] { return load.IsCompleted(); });
    auto refs = [] { return eng::AddressableCatalogue::Instance().ReferenceCount("Mod1/Prefab/bg_0.prefab"); };
    ASSERT_EQ(refs(), 1);
    ShowAgain(false);
    EXPECT_EQ(refs(), 1);
    ShowAgain(true);
    EXPECT_EQ(refs(), 0);
}

}  // namespace
