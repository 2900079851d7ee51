#include "game/stage/GameLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/SongLibrary.h"
#include "tests/game/stage/StageFixture.h"

// Named, so the unity batch it shares with the other stage tests keeps their helpers apart.
namespace gamelayertest {

class GameLayerTest : public stagetest::StageFixture {
protected:
    // Four sounds on slots 0..3, all audible: the last joined at a boundary and is past its entrance.
    void FourSounding() {
        for (int k = 0; k < 4; ++k) Drop(k, k);
        Until([&] { return !Slot(3)->GetData().IsMute && !Slot(3)->isAniPlaying(); }, 200);
        Until([&] { return audio.mixer().sampleClock() > stage->committedBoundary(); }, 200);
    }
    // The mix a stage of the one-loop clips a..d makes at mixer sample t, with `gain` per slot.
    float Expected(int64_t t, const std::array<float, 4>& gain) const {
        float sum = 0;
        for (int k = 0; k < 4; ++k) sum += gain[static_cast<size_t>(k)] * Sound(k, t);
        return sum;
    }
};

TEST_F(GameLayerTest, FourSoundsRestartOnTheBoundarySampleWithNoGapOrRepeat) {
    Drop(0, 0);
    Frames(20);  // the first sound enters and starts, then the clock runs
    ASSERT_TRUE(stage->isStartTime());
    ASSERT_TRUE(stage->clock().anchored());
    const int64_t s0 = stage->clock().origin();
    Drop(1, 1);
    Frames(20);
    EXPECT_TRUE(Slot(1)->GetData().IsMute);  // placed while the clock runs: waits for a boundary
    EXPECT_TRUE(Slot(1)->performer()->Find("wait")->activeSelf());
    EXPECT_FALSE(Slot(1)->performer()->Find("pause")->activeSelf());
    Drop(2, 2);
    Drop(4, 3);  // the two-loop clip
    Until([&] { return !Slot(3)->GetData().IsMute && !Slot(3)->isAniPlaying(); }, 200);
    const int64_t joined = stage->committedBoundary();
    ASSERT_EQ((joined - s0) % kLoop, 0);
    Until([&] { return audio.mixer().sampleClock() > joined + 4 * kLoop; }, 1000);
    EXPECT_EQ(audio.mixer().lateBatches(), 0u);

    // From the boundary the last sound joined at, the mix is exactly the four clips laid end to
    // end on the loop grid: every voice on the boundary sample, no gap, no repeated audio.
    const std::vector<float>& mix = audio.recorded();
    float worst = 0;
    for (int64_t t = joined; t < joined + 4 * kLoop; ++t) {
        const int64_t p = (t - s0) % kLoop;
        const float expected =
            clips["a"][2 * p] + clips["b"][2 * p] + clips["c"][2 * p] + clips["e"][2 * ((t - joined) % (2 * kLoop))];
        worst = std::max(worst, std::abs(mix[2 * t] - expected));
    }
    EXPECT_LT(worst, 1e-5f);
    // The first loop starts on s0 with the first sound alone, and is a whole loop long.
    EXPECT_NEAR(mix[2 * (s0 - 1)], 0.0f, 1e-6f);
    EXPECT_NEAR(mix[2 * s0], clips["a"][0], 1e-6f);
    EXPECT_NEAR(mix[2 * (s0 + kLoop - 1)], clips["a"][2 * (kLoop - 1)], 1e-6f);
}

TEST_F(GameLayerTest, SoloMuteOutAndClear) {
    for (int k = 0; k < 4; ++k) Drop(k, k);
    Frames(30);
    Until([&] { return !Slot(3)->GetData().IsMute; }, 200);
    stage->SelectPlayerMod(Slot(2));
    stage->OnListenBtnClick();
    for (int k : {0, 1, 3}) EXPECT_TRUE(Slot(k)->GetData().IsMute) << k;
    EXPECT_FALSE(Slot(2)->GetData().IsMute);
    stage->OnListenBtnClick();
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Slot(k)->GetData().IsMute) << k;

    // Out on the soloed performer while the others are muted brings them back.
    stage->SelectPlayerMod(Slot(2));
    stage->OnListenBtnClick();
    stage->OnOutBtnClick();
    for (int k : {0, 1, 3}) EXPECT_FALSE(Slot(k)->GetData().IsMute) << k;
    EXPECT_FALSE(Slot(2)->GetData().IsSetData);
    EXPECT_FALSE(Item(2)->GetData().IsSet);  // free again

    stage->SelectPlayerMod(Slot(1));
    stage->OnMuteBtnClick();
    EXPECT_TRUE(Slot(1)->GetData().IsMute);
    stage->OnMuteBtnClick();
    EXPECT_FALSE(Slot(1)->GetData().IsMute);

    stage->OnClearBtnClick();
    EXPECT_FALSE(stage->isStartTime());
    EXPECT_TRUE(stage->clickBtnMask->activeSelf());
    EXPECT_TRUE(Tracked("click_reflash"));
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Slot(k)->GetData().IsSetData) << k;
    AnalyticDataHelper::reportDatas.clear();
    stage->OnClearBtnClick();  // an empty stage: nothing tracked
    EXPECT_FALSE(Tracked("click_reflash"));
}

TEST_F(GameLayerTest, RemovingTheOnlySoundStopsTheClock) {
    Drop(0, 0);
    Frames(30);
    ASSERT_TRUE(stage->isStartTime());
    stage->RemovePlayerItemData(Slot(0));
    EXPECT_FALSE(stage->isStartTime());
    EXPECT_TRUE(stage->clickBtnMask->activeSelf());
    EXPECT_FALSE(stage->progerssImg->gameObject()->activeSelf());
}

TEST_F(GameLayerTest, DropOnAnOccupiedSlotReturnsTheIcon) {
    Drop(0, 0);
    Frames(5);
    Drop(1, 0);
    EXPECT_EQ(Slot(0)->GetData().TableData->modName, "a");
    EXPECT_TRUE(Item(0)->GetData().IsSet);
    EXPECT_FALSE(Item(1)->GetData().IsSet);
    EXPECT_EQ(Item(1)->gameObject()->parent(), stage->gameItemRoot.get());
}

TEST_F(GameLayerTest, LockedSlotAndIconAskForAnAdAndStayLockedWithoutReward) {
    EXPECT_FALSE(Slot(5)->isUnlock());
    EXPECT_TRUE(Slot(5)->adObj->activeSelf());
    Drop(0, 5);
    EXPECT_FALSE(Slot(5)->GetData().IsSetData);
    EXPECT_FALSE(Slot(5)->isUnlock());
    EXPECT_FALSE(Item(0)->GetData().IsSet);

    EXPECT_FALSE(Item(4)->isUnlock());
    eng::PointerEventData press;
    Item(4)->OnPointerDown(press);
    EXPECT_FALSE(Item(4)->isUnlock());
    EXPECT_FALSE(stage->loadPanel->activeSelf());
    EXPECT_FALSE(GameData::GetIsUnlockItem(1, 4));
}

// A boundary's restarts go to the mixer a horizon early; a mute or unmute made in between must
// not be undone by them on the boundary sample.
TEST_F(GameLayerTest, MuteOrUnmuteMadeAfterTheBoundaryWentOutHoldsThroughIt) {
    FourSounding();
    for (const bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "mute" : "unmute");
        const int64_t before = stage->committedBoundary();
        Until([&] { return stage->committedBoundary() != before; }, 600);
        const int64_t boundary = stage->committedBoundary();
        ASSERT_GT(boundary - audio.mixer().sampleClock(), 1500);  // committed, far from heard
        stage->SelectPlayerMod(Slot(1));
        stage->OnMuteBtnClick();
        ASSERT_EQ(Slot(1)->GetData().IsMute, mute);
        Until([&] { return audio.mixer().sampleClock() > boundary + kLoop; }, 600);
        const std::vector<float>& mix = audio.recorded();
        const std::array<float, 4> gain{1, mute ? 0.0f : 1.0f, 1, 1};
        float worst = 0;
        for (int64_t t = boundary; t < boundary + kLoop; ++t)
            worst = std::max(worst, std::abs(mix[2 * t] - Expected(t, gain)));
        EXPECT_LT(worst, 1e-5f);
    }
}

TEST_F(GameLayerTest, KeysActAsTheStageButtonsDo) {
    FourSounding();
    const auto muted = [&] {
        std::string out;
        for (int k = 0; k < 4; ++k) out += Slot(k)->GetData().IsMute ? '1' : '0';
        return out;
    };
    Key("M");  // no performer selected: the mute button is hidden
    EXPECT_EQ(muted(), "0000");
    Key("6");  // an empty slot has no performer to select
    EXPECT_EQ(stage->curSelectItem(), nullptr);
    Key("3");
    EXPECT_EQ(stage->curSelectItem(), Slot(2));
    EXPECT_TRUE(stage->btnPanel->activeSelf());
    Key("L");
    EXPECT_EQ(muted(), "1101");
    Key("L");
    EXPECT_EQ(muted(), "0000");
    Key("M");
    EXPECT_EQ(muted(), "0010");
    Key("M");
    EXPECT_EQ(muted(), "0000");

    stage->loadPanel->SetActive(true);  // the waiting overlay takes every input
    Key("Space");
    EXPECT_TRUE(Slot(0)->GetData().IsSetData);
    stage->loadPanel->SetActive(false);
    Key("Space");
    EXPECT_FALSE(stage->isStartTime());
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Slot(k)->GetData().IsSetData) << k;
    EXPECT_TRUE(Tracked("click_reflash"));

    Key("Escape");
    EXPECT_TRUE(Tracked("nu_click_home"));
    EXPECT_TRUE(Tracked("click_home"));
    EXPECT_TRUE(Tracked("leave_mod"));
    EXPECT_EQ(GameData::ClickHomeCnt(), 1);
    EXPECT_EQ(LayerManager::curLastLayer, Layer::GameLayer);
}

TEST_F(GameLayerTest, SaveSongWritesFourLoopsOfTheMixFromTheNextBoundary) {
    // Sample for sample, as 16-bit rounding allows.
    SongLibrary::SetSavedFormat(SongFormat::Wav);
    stage->saveBtn->onClick.Invoke();  // nothing plays: nothing to save
    EXPECT_EQ(stage->songFrom(), -1);

    FourSounding();
    Frames(7);  // somewhere inside a loop
    const int64_t pressed = audio.mixer().sampleClock();
    stage->saveBtn->onClick.Invoke();
    const int64_t from = stage->songFrom();
    const std::filesystem::path file = stage->songFile();
    EXPECT_EQ((from - stage->clock().origin()) % kLoop, 0);
    EXPECT_GE(from, pressed);
    EXPECT_LT(from - pressed, kLoop);
    EXPECT_EQ(file.parent_path(), eng::Paths::persistentDataPath());
    EXPECT_EQ(file.filename().string().rfind("song_mod1_", 0), 0u) << file;
    stage->saveBtn->onClick.Invoke();  // one song at a time
    EXPECT_EQ(stage->songFrom(), from);

    // What the player does meanwhile is part of the song.
    Until([&] { return audio.mixer().sampleClock() > from + kLoop; }, 200);
    stage->SelectPlayerMod(Slot(0));
    stage->OnMuteBtnClick();
    Until([&] { return stage->songFrom() < 0; }, 600);
    ASSERT_TRUE(std::filesystem::exists(file));

    const auto song = eng::AudioClip::LoadFile(file, kRate);
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(song->samples(), GameLayer::kSongLoops * kLoop);
    const std::vector<float>& mix = audio.recorded();
    float worst = 0;
    for (int64_t i = 0; i < 2 * song->samples(); ++i)
        worst = std::max(worst, std::abs(song->data()[i] - mix[2 * from + i]));
    EXPECT_LT(worst, 1.5f / 32768);  // 16-bit rounding
    // It opens on the downbeat: every ramp at its start.
    EXPECT_NEAR(song->data()[0], Expected(from, {1, 1, 1, 1}), 1.5f / 32768);

    Frames(3);  // the toast's template loads
    eng::GameObject* toast = engine.scene().Find("Canvas_High")->Find("TipWindow/Text");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->GetComponent<eng::Text>()->text,
              LanguagesTable::Instance().Name("save_song", file.filename().string()));
}

// 45 s after the stage opens, a 3 s countdown shows 3, 2, 1 and 0 on its last frame, and the
// next one comes 45 s after it; the first stage ever asks for a rating at 75 s.
TEST_F(GameLayerTest, AdBreakCountsDownEveryFortyFiveSecondsAndTheFirstStageAsksForARating) {
    GameData::SetIsShowRate(true);
    LanguagesTable::Instance().localizedText =
        std::unordered_map<std::string, std::string>{{"AD Break", "Ad break in {0}"}};
    std::vector<std::string> shown;
    const auto record = [&] {
        const std::string text = stage->timerTxt->gameObject()->activeSelf() ? stage->timerTxt->text : "";
        if (shown.empty() || shown.back() != text) shown.push_back(text);
    };
    int ratingFrame = -1;
    for (int frame = 0; frame < 60 * 100; ++frame) {
        engine.Tick(kStep);
        record();
        if (ratingFrame < 0 && Tracked("show_rate_wnd")) ratingFrame = frame;
    }
    const std::vector<std::string> countdown{"Ad break in 3", "Ad break in 2", "Ad break in 1", "Ad break in 0"};
    std::vector<std::string> expected{""};
    for (int cycle = 0; cycle < 2; ++cycle) {
        expected.insert(expected.end(), countdown.begin(), countdown.end());
        expected.push_back("");
    }
    EXPECT_EQ(shown, expected);
    EXPECT_NEAR(ratingFrame * kStep, 75, 0.05);
    EXPECT_EQ(GameData::ShowRateTime, 1);
}

// Taking away the selected performer while no other sound is audible: the others come back on a
// full stage or when it was soloed, and stay muted otherwise.
TEST_F(GameLayerTest, RemovingTheSelectedWhileTheOthersAreMutedUnmutesThemOnAFullStageOrAfterASolo) {
    GameData::UnlockPlayerItem(1, 5);
    stage->Init(Row(1));  // slot 5 unlocked: every slot can take a sound
    std::vector<std::shared_ptr<const ModTableData>> sounds;
    for (const auto& [index, sound] : ModTable::Instance().GetModTableDatas(1)) sounds.push_back(sound);
    const int slots = static_cast<int>(stage->gamePlayerItems().size());
    struct Case {
        const char* name;
        bool full;
        bool soloed;
        bool unmuted;
    };
    for (const Case c : {Case{"full stage", true, false, true}, Case{"one slot empty", false, false, false},
                         Case{"one slot empty, soloed", false, true, true}}) {
        SCOPED_TRACE(c.name);
        const int placed = c.full ? slots : slots - 1;
        for (int k = 0; k < placed; ++k) ASSERT_TRUE(Slot(k)->SetData(sounds[static_cast<size_t>(k) % 4], false));
        Frames(30);
        stage->SelectPlayerMod(Slot(0));
        if (c.soloed) {
            stage->OnListenBtnClick();
        } else {
            for (int k = 1; k < placed; ++k) Slot(k)->MuteAudio();
        }
        stage->OnOutBtnClick();
        EXPECT_FALSE(Slot(0)->GetData().IsSetData);
        for (int k = 1; k < placed; ++k) EXPECT_EQ(Slot(k)->GetData().IsMute, !c.unmuted) << k;
        stage->OnClearBtnClick();
        Frames(60);
    }
}

}  // namespace gamelayertest
