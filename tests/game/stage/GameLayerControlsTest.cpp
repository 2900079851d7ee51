// The stage controls as the player meets them on the real stage template, with the real ads
// manager over the desktop ad host: the variant switch, the button panel, the keys behind a
// covering layer, the save button, the ad break, the rating prompt at entry and the waiting overlay.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "engine/adhost/DesktopAdHost.h"
#include "engine/device/Device.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/JavaBridge.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardAdEntry.h"
#include "game/ads/SdkCallback.h"
#include "game/core/IAdsManager.h"
#include "game/core/VormelGlobalFunc.h"
#include "tests/game/stage/StageFixture.h"
#include "tests/support/AdSettings.h"

// Named, so the unity batch it shares with the other stage tests keeps their helpers apart.
namespace controlstest {

// Hears the interstitial requests, by the stage time they came at.
struct RecordingAds : IAdsManager {
    std::vector<std::pair<double, std::string>> requests;
    void ShowInterstitialVideo(AdType, const std::string& showType, float, std::function<void()> callback) override {
        requests.emplace_back(eng::Time::unscaledTime(), showType);
        if (callback) callback();
    }
};

struct Receiver : IAdRewarded {
    void OnAdRewarded(bool, AdType) override {}
};

// Mods 1 and 2 are a variant pair, 3 has no variant, 4's variant 9 is not in the list, and 5's
// variant 6 is listed but has no assets. Every mod has the two sounds a and b. Loads are
// immediate and every kind fills but natives (unless nativeFill says so); a shown ad stays until
// the test ends it.
class GameLayerControlsTest : public stagetest::StageFixture {
protected:
    virtual double NativeFill() const { return 0; }

    stagetest::StageContent Content() const override {
        return {.loopSeconds = 0.5f,
                .mods = {{.id = 1, .mod2ID = 2},
                         {.id = 2, .mod2ID = 1},
                         {.id = 3},
                         {.id = 4, .mod2ID = 9},
                         {.id = 5, .mod2ID = 6},
                         {.id = 6, .mod2ID = 5, .assets = false}},
                .sounds = {{"a"}, {"b"}},
                .layers = {"GameLayer", "RateLayer"}};
    }
    void Configure() override {
        eng::Settings::Clear();
        eng::Settings::LoadFromString(testsupport::AdSettings(NativeFill()));
        eng::Device::SetScreenSize(1080, 1920);
        UseManualClock();
    }
    void AfterBoot() override {
        LanguagesTable::Instance().localizedText = std::unordered_map<std::string, std::string>{
            {"nonet", "No connection"},      {"swap_normal", "Daytime band"},   {"swap_horror", "Spooky band"},
            {"AD Break", "Ad break in {0}"}, {"save_button", "Save song"},      {"save_recording", "Recording {0}"},
            {"save_song", "Saved {0}"},      {"Ads not ready", "Not ready yet"}};
        eng::JavaBridge::ResetForTests();
        eng::DesktopHost::Install();
        eng::DesktopAdHost::Install();
        eng::JavaBridge::Attach(engine);
        AdsManager::Install();
        AdsManager::Instance().Init();
        Frames(10);  // the host starts 0.1 s later, then its loads report
    }
    void SetUp() override {
        StageFixture::SetUp();
        Frames(2);
    }
    void TearDown() override {
        StageFixture::TearDown();
        eng::Settings::Clear();
        eng::Device::LoadFromSettings();
    }
    eng::DesktopAdHost& host() { return eng::DesktopAdHost::Admob(); }
};

class GameLayerControlsNativeTest : public GameLayerControlsTest {
protected:
    double NativeFill() const override { return 1; }
};

bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
    constexpr float kSlack = 0.01f;
    return inner.x >= outer.x - kSlack && inner.y >= outer.y - kSlack && inner.max().x <= outer.max().x + kSlack &&
           inner.max().y <= outer.max().y + kSlack;
}

// A mod without a variant shows nothing of the switch and takes no press where it would be.
TEST_F(GameLayerControlsTest, SwitchShowsAndTakesPressesOnlyOnAModWithAVariant) {
    struct Case {
        int mod;
        bool variant;
    };
    for (const Case c : {Case{3, false}, Case{1, true}, Case{3, false}}) {
        SCOPED_TRACE(c.mod);
        stage->Init(Row(c.mod));
        Frames(1);
        eng::GameObject* button = stage->switchBtn->gameObject();
        EXPECT_EQ(button->activeInHierarchy(), c.variant);
        EXPECT_EQ(stage->switchTxt->gameObject()->activeInHierarchy(), c.variant);
        EXPECT_EQ(stage->adObj->activeInHierarchy(), c.variant);
        wall->AdvanceSeconds(4);  // past the ad gates
        Press(button);
        EXPECT_EQ(stage->loadPanel->activeSelf(), c.variant);
        EXPECT_EQ(host().showing(), c.variant ? "rewardAd" : "");
        if (!c.variant) continue;
        host().Skip();  // not rewarded: the overlay goes, nothing is unlocked
        Frames(2);
        EXPECT_FALSE(stage->loadPanel->activeSelf());
    }
    EXPECT_FALSE(GameData::GetIsUnlockModSwitch(3, 0));
    EXPECT_FALSE(GameData::GetIsUnlockModSwitch(1, 2));
}

// The caption sits under the switch's round art with a clear gap and stays on screen; the save
// button's caption keeps off the switch.
TEST_F(GameLayerControlsTest, CaptionsKeepClearOfTheButtonArt) {
    constexpr float kGap = 12;
    const eng::Rect area = eng::UiLayout::CanvasRect(stage->gameObject());
    const eng::Rect icon = eng::UiLayout::CanvasRect(stage->switchBtnIcon->gameObject());
    const eng::Rect caption = eng::UiLayout::CanvasRect(stage->switchTxt->gameObject());
    EXPECT_LE(caption.max().y, icon.y - kGap);
    EXPECT_TRUE(Inside(caption, area));
    ASSERT_TRUE(stage->saveTxt);
    const eng::Rect save = eng::UiLayout::CanvasRect(stage->saveTxt->gameObject());
    const eng::Rect star = eng::UiLayout::CanvasRect(stage->saveBtn->gameObject());
    const eng::Rect switchRect = eng::UiLayout::CanvasRect(stage->switchBtn->gameObject());
    EXPECT_LE(save.max().y, star.y);
    EXPECT_GE(save.y, switchRect.max().y);
    EXPECT_TRUE(Inside(save, area));
}

// Whatever performer it opens at, the listen, mute and out panel lies whole inside the safe area;
// at an inner performer it stays centred on it.
TEST_F(GameLayerControlsTest, ButtonPanelStaysInsideTheSafeAreaAtEveryPerformer) {
    eng::Device::SetSafeArea({30, 80, 1020, 1760});
    Frames(2);
    const eng::Rect area = eng::UiLayout::CanvasRect(engine.scene().Find("Canvas/SafeArea"));
    ASSERT_GT(area.x, 0);
    struct Case {
        int slot;
        bool centred;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{4, false}, Case{5, true},
                         Case{6, true}, Case{7, false}}) {
        SCOPED_TRACE(c.slot);
        stage->SelectPlayerMod(Slot(c.slot));
        const eng::Rect panel = eng::UiLayout::CanvasRect(stage->btnPanel.get());
        const eng::Rect slot = eng::UiLayout::CanvasRect(Slot(c.slot)->gameObject());
        EXPECT_TRUE(Inside(panel, area)) << panel.x << ".." << panel.max().x;
        EXPECT_NEAR(panel.center().y, slot.center().y, 0.01f);
        if (c.centred) {
            EXPECT_NEAR(panel.center().x, slot.center().x, 0.01f);
        }
        for (const char* button : {"Listen", "Mute", "Out"})
            EXPECT_TRUE(Inside(eng::UiLayout::CanvasRect(stage->btnPanel->Find(button)), area)) << button;
        stage->BlockerCallBack();
    }
}

// Space and Escape are for the stage only while nothing covers it.
TEST_F(GameLayerControlsTest, StageKeysActOnlyWhileNothingCoversTheStage) {
    Receiver receiver;
    const auto rating = [] {
        for (const auto& child : eng::Engine::Current().scene().Find("Canvas_High/SafeArea")->children())
            if (auto* layer = child->GetComponent<LayerBase>(); layer && !child->isDestroying()) return layer;
        return static_cast<LayerBase*>(nullptr);
    };
    struct Case {
        const char* name;
        std::function<void()> cover;
        std::function<void()> uncover;
    };
    const Case cases[] = {
        {"interstitial", [] { AdsManager::Instance().ShowInterstitialVideo(AdType::ShowInts, "time", 0, nullptr); },
         [&] { host().Skip(); }},
        {"rewarded video", [&] { AdsManager::Instance().ShowRewardAds(AdType::unlockicon, &receiver); },
         [&] { host().Skip(); }},
        {"rating prompt", [] { LayerManager::ShowLayer(Layer::RateLayer); }, [&] { rating()->Close(); }},
        {"waiting overlay", [&] { stage->loadPanel->SetActive(true); }, [&] { stage->loadPanel->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wall->AdvanceSeconds(4);  // past the ad gates
        Drop(0, 0);
        Frames(2);
        ASSERT_TRUE(Slot(0)->GetData().IsSetData);
        AnalyticDataHelper::reportDatas.clear();
        c.cover();
        Frames(3);
        Key("Space");
        Key("Escape");
        ASSERT_EQ(GameLayer::s_instance, stage);
        EXPECT_TRUE(Slot(0)->GetData().IsSetData);
        EXPECT_FALSE(Tracked("click_home"));
        c.uncover();
        Frames(3);
        EXPECT_EQ(LayerManager::TopLayer(), stage);
        Key("Space");
        EXPECT_FALSE(Slot(0)->GetData().IsSetData);
    }
}

// The save star says what it does, and while a song records how many loops are left; the toast
// then names the file, underscores and all.
TEST_F(GameLayerControlsTest, SaveButtonShowsTheLoopsLeftThenTheToastNamesTheFile) {
    Drop(0, 0);
    Until([&] { return stage->isStartTime() && stage->clock().anchored(); }, 120);
    eng::ui::Image* star = stage->saveBtn->gameObject()->GetComponent<eng::ui::Image>();
    std::vector<std::string> captions{stage->saveTxt->text};
    stage->saveBtn->onClick.Invoke();
    const std::filesystem::path file = stage->songFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(star->color, GameLayer::kRecordingTint);
    for (int frame = 0; frame < 600 && (stage->songFrom() >= 0 || captions.size() < 6); ++frame) {
        Frames(1);
        if (captions.back() != stage->saveTxt->text) captions.push_back(stage->saveTxt->text);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Save song", "Recording 4", "Recording 3", "Recording 2",
                                                  "Recording 1", "Save song"}));
    EXPECT_EQ(star->color, eng::Color{});
    ASSERT_TRUE(std::filesystem::exists(file));
    Frames(2);  // the toast's template loads
    EXPECT_EQ(Toast(), "Saved " + file.filename().string());
    EXPECT_NE(Toast().find('_'), std::string::npos);
}

// 45 s after the stage opens, and 45 s after each request, a 3 s countdown leads to the request.
TEST_F(GameLayerControlsTest, AdBreakCountsDownFortyFiveSecondsAfterTheStageOpensAndAfterEachRequest) {
    auto ads = std::make_shared<RecordingAds>();
    IAdsManager::SetCurrent(ads);
    std::vector<double> countdowns;
    bool shown = stage->timerTxt->gameObject()->activeSelf();
    while (eng::Time::unscaledTime() - createdAt < 100) {
        Frames(1);
        const bool now = stage->timerTxt->gameObject()->activeSelf();
        if (now && !shown) countdowns.push_back(eng::Time::unscaledTime() - createdAt);
        shown = now;
    }
    constexpr double kFrames = 3.0 / 60;
    ASSERT_EQ(countdowns.size(), 2u);
    EXPECT_NEAR(countdowns[0], 45, kFrames);
    ASSERT_EQ(ads->requests.size(), 2u);
    EXPECT_NEAR(ads->requests[0].first - createdAt, 48, kFrames);
    EXPECT_NEAR(countdowns[1], ads->requests[0].first - createdAt + 45, kFrames);
    EXPECT_NEAR(ads->requests[1].first - ads->requests[0].first, 48, kFrames);
    for (const auto& [at, placement] : ads->requests) EXPECT_EQ(placement, "time");
}

// Entering a stage asks for a rating on the 4th play press in English, on the 5th in any other
// language, and never once five stars were given.
TEST_F(GameLayerControlsTest, RatingPromptAtEntryByLanguageAndPlayCount) {
    struct Case {
        const char* language;
        int clicks;
        bool mayShow;
        bool shown;
    };
    for (const Case c : {Case{"English", 4, true, true}, Case{"English", 5, true, false}, Case{"French", 5, true, true},
                         Case{"French", 4, true, false}, Case{"English", 4, false, false}}) {
        SCOPED_TRACE(fmt::format("{0} {1} {2}", c.language, c.clicks, c.mayShow));
        eng::Prefs::SetString("Language", c.language);
        GameData::SetClickPlayCnt(c.clicks);
        GameData::SetIsShowRate(c.mayShow);
        GameData::ShowRateTime = 0;
        AnalyticDataHelper::reportDatas.clear();
        stage->Close();
        Frames(1);
        OpenStage();
        Frames(3);  // the prompt's template loads
        EXPECT_EQ(Tracked("show_rate_wnd"), c.shown);
        LayerBase* top = LayerManager::TopLayer();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->mLayer, c.shown ? Layer::RateLayer : Layer::GameLayer);
        if (!c.shown) continue;
        EXPECT_EQ(Property(Last("show_rate_wnd"), "time"), "2");
        EXPECT_EQ(GameData::ShowRateTime, 2);
        top->Close();
    }
}

TEST_F(GameLayerControlsTest, LockSlotLocksTheSlotsItListsAsWholeNumbers) {
    struct Case {
        const char* lockSlot;
        std::vector<int> locked;
    };
    // A slot that a later mod does not list keeps the lock it had, so each case locks more.
    for (const Case& c : {Case{"", {}}, Case{"12", {}}, Case{"0,2", {0, 2}}}) {
        SCOPED_TRACE(c.lockSlot);
        ModListTableData row = Row(1);
        row.lockSlot = c.lockSlot;
        stage->Init(row);
        std::vector<int> locked;
        for (const auto& [k, slot] : stage->gamePlayerItems())
            if (!slot->isUnlock()) locked.push_back(k);
        EXPECT_EQ(locked, c.locked);
    }
}

// The waiting overlay never stays up longer than 5 s from its latest showing, and says why it went.
TEST_F(GameLayerControlsTest, WaitingOverlayHidesItselfFiveSecondsAfterItShows) {
    for (const int earlier : {0, 120}) {
        SCOPED_TRACE(earlier);
        if (earlier) {
            stage->loadPanel->SetActive(true);
            Frames(earlier);
            stage->loadPanel->SetActive(false);
            Frames(1);
        }
        ClearToast();
        stage->loadPanel->SetActive(true);
        int frames = 0;
        while (stage->loadPanel->activeSelf() && frames < 600) {
            Frames(1);
            ++frames;
        }
        EXPECT_NEAR(frames * kStep, 5, 1.5 * kStep);
        Frames(2);
        EXPECT_EQ(Toast(), "No connection");
    }
}

// A switch whose variant cannot be had says so and leaves the stage cleared on the mod it was on.
TEST_F(GameLayerControlsTest, SwitchFailureShowsNoConnectionAndKeepsTheModCleared) {
    struct Case {
        const char* name;
        int mod;
        int variant;
    };
    // The mod without assets goes last: its failed load has replaced the asset set.
    for (const Case c : {Case{"variant not in the mod list", 4, 9}, Case{"variant without assets", 5, 6}}) {
        SCOPED_TRACE(c.name);
        GameData::UnlockModSwitch(c.mod, c.variant);
        stage->Init(Row(c.mod));
        Drop(0, 0);
        Frames(2);
        ClearToast();
        AnalyticDataHelper::reportDatas.clear();
        stage->switchBtn->onClick.Invoke();
        Until([&] { return !Toast().empty(); }, 120);
        EXPECT_EQ(Toast(), "No connection");
        EXPECT_TRUE(Tracked("click_swap"));
        EXPECT_FALSE(Slot(0)->GetData().IsSetData);
        EXPECT_EQ(stage->curModId(), c.mod);
        Until([&] { return !stage->loadPanel->activeSelf(); }, 320);
        EXPECT_FALSE(stage->loadPanel->activeSelf());
    }
}

// "leave_mod" tells the time and placements on the mod left; both start again after a switch.
TEST_F(GameLayerControlsTest, SwitchReportsTheModLeftAndStartsItsCountersAgain) {
    GameData::UnlockModSwitch(1, 2);
    Drop(0, 0);
    Drop(1, 1);
    Frames(120);
    const float before = stage->totalTime();
    stage->switchBtn->onClick.Invoke();
    const ReportBuffer* left = Last("leave_mod");
    EXPECT_EQ(Property(left, "mod_id"), "1");
    EXPECT_EQ(Property(left, "apply_times"), "2");
    EXPECT_NEAR(std::stod(Property(left, "duration")), before, 1e-3);
    Until([&] { return stage->curModId() == 2; }, 120);
    ASSERT_EQ(stage->curModId(), 2);
    EXPECT_LT(stage->totalTime(), 0.2f);
    EXPECT_EQ(stage->setModCnt(), 0);

    Drop(0, 0);
    Frames(60);
    const float onSecond = stage->totalTime();
    stage->OnHomeBtnClick();
    left = Last("leave_mod");
    EXPECT_EQ(Property(left, "mod_id"), "2");
    EXPECT_EQ(Property(left, "apply_times"), "1");
    EXPECT_NEAR(std::stod(Property(left, "duration")), onSecond, 1e-3);
    Frames(30);  // the home screen's load ends (it has no template here) before the test does
}

// A native rewarded advertisement earns the switch when it closes: the pair is unlocked and the
// stage shows the variant.
TEST_F(GameLayerControlsNativeTest, NativeRewardedAdUnlocksThePairAndSwitchesWhenItCloses) {
    ASSERT_TRUE(stage->adObj->activeSelf());
    wall->AdvanceSeconds(4);
    stage->switchBtn->onClick.Invoke();
    Frames(2);
    ASSERT_EQ(host().showing(), "nativeAd");
    EXPECT_TRUE(stage->loadPanel->activeSelf());
    EXPECT_EQ(stage->curModId(), 1);
    host().Skip();
    Until([&] { return stage->curModId() == 2; }, 120);
    EXPECT_EQ(stage->curModId(), 2);
    EXPECT_TRUE(GameData::GetIsUnlockModSwitch(1, 2));
    EXPECT_FALSE(stage->loadPanel->activeSelf());
    EXPECT_FALSE(stage->adObj->activeSelf());
    EXPECT_EQ(stage->switchTxt->text, "Daytime band");
    EXPECT_TRUE(Tracked("click_swap"));
}

}  // namespace controlstest
