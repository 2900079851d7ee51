// Song codes on the stage: the song on it copied as a code, and a shared song put on it the way a
// player's drops put sounds there.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/device/Clipboard.h"
#include "engine/ui/Button.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/stage/SongCatalogue.h"
#include "tests/game/stage/StageFixture.h"

namespace stagesongcodetest {

class StageSongCodeTest : public stagetest::StageFixture {
protected:
    void TearDown() override {
        VormelGlobalFunc::SetRewardAdHandler(nullptr);
        eng::Clipboard::SetText("");
        StageFixture::TearDown();
    }
    bool Entered() const {
        for (const auto& [k, slot] : stage->gamePlayerItems())
            if (slot->isAniPlaying()) return false;
        return true;
    }
    static SongArrangement Copied() {
        const SongCodeResult read = SongCatalogue::Read(eng::Clipboard::GetText());
        EXPECT_TRUE(read.ok()) << eng::Clipboard::GetText() << ": " << read.MessageKey();
        return read.song;
    }
    static int TimesTracked(const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticDataHelper::reportDatas) n += e.eventName == name;
        return n;
    }
};

TEST_F(StageSongCodeTest, CtrlCAndTheShareButtonCopyTheSongOnStage) {
    eng::Clipboard::SetText("before");
    Key("Ctrl+C");
    EXPECT_EQ(eng::Clipboard::GetText(), "before") << "an empty stage has no song";
    EXPECT_EQ(Toast(), LanguagesTable::Instance().Name("code_nothing_to_share"));

    Drop(0, 0);
    Drop(2, 3);
    Until([&] { return stage->isStartTime() && stage->clock().anchored() && Entered(); });
    stage->SelectPlayerMod(Slot(3));
    stage->OnMuteBtnClick();
    Drop(1, 1);  // placed while the band plays: silent until the boundary, but not muted
    Frames(1);
    Key("C");
    EXPECT_EQ(eng::Clipboard::GetText(), "before") << "C alone is no copy";

    SongArrangement expected;
    expected.modId = 1;
    expected.sounds = {0, 1, -1, 2, -1, -1, -1, -1};
    expected.muted[3] = true;
    Key("Ctrl+C");
    EXPECT_EQ(Copied(), expected);
    EXPECT_EQ(Toast(), LanguagesTable::Instance().Name("code_copied", SongCode::Encode(expected)));

    eng::Clipboard::SetText("");
    Press(stage->shareBtn->gameObject());
    EXPECT_EQ(Copied(), expected);
}

// Each sound lands as a drop lands it (the counters and events of a drop), all start together on
// the first downbeat, a muted one stays silent in step, and the locked slot and icon are passed
// over without asking for an ad.
TEST_F(StageSongCodeTest, ASharedSongIsDroppedInPlaceAndLocksStayLocked) {
    int ads = 0;
    VormelGlobalFunc::SetRewardAdHandler([&](AdType, IAdRewarded*) { ++ads; });
    SongArrangement song;
    song.modId = 1;
    song.sounds = {1, -1, 0, 3, 4, 2, -1, -1};  // slot 5 is locked, and so is sound 4 (e)
    song.muted[2] = true;
    stage->ApplySong(song);
    Frames(1);

    EXPECT_EQ(Toast(), LanguagesTable::Instance().Name("code_locked_skipped"));
    EXPECT_EQ(ads, 0);
    EXPECT_EQ(stage->setModCnt(), 3);
    EXPECT_EQ(TimesTracked("ingame_taptoplay"), 3);
    for (int k : {0, 1, 3}) EXPECT_TRUE(Item(k)->GetData().IsSet) << k;
    for (int k : {2, 4}) EXPECT_FALSE(Item(k)->GetData().IsSet) << k;
    for (int k : {4, 5}) EXPECT_FALSE(Slot(k)->GetData().IsSetData) << k;

    Until([&] { return stage->clock().anchored() && Entered(); });
    SongArrangement placed = song;
    placed.sounds[4] = placed.sounds[5] = -1;
    EXPECT_EQ(stage->Arrangement(), placed);
    EXPECT_TRUE(Slot(2)->GetData().IsMute);

    // b on slot 0 and d on slot 3 from the downbeat on, a on slot 2 unheard from its first sample
    // though its voice runs in step.
    const int64_t origin = stage->clock().origin();
    Until([&] { return audio.mixer().sampleClock() > origin + 2 * kLoop; });
    EXPECT_TRUE(Slot(2)->audioSource->isPlaying());
    const std::vector<float>& mix = audio.recorded();
    int64_t off = 0;
    for (int64_t t = origin; t < origin + 2 * kLoop; ++t)
        off += std::fabs(mix[2 * t] - Sound(1, t) - Sound(3, t)) > 1e-5f;
    EXPECT_EQ(off, 0);
    EXPECT_GT(std::fabs(mix[2 * origin]), 0.0f) << "nothing on the downbeat";

    SongArrangement other = song;
    other.modId = 2;
    EXPECT_THROW(stage->ApplySong(other), std::invalid_argument);
}

}  // namespace stagesongcodetest
