// "My songs" on the home screen with two songs saved on real files, pressed as a player presses
// it: the list newest first, one song heard at a time through the mixer, silence when the panel
// closes or the stage opens, and deleting after a confirmation. Also the settings panel's choice
// of how songs are saved.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdnManager.h"
#include "game/ads/AdsManager.h"
#include "game/core/SongLibrary.h"
#include "game/screens/MainLayer.h"
#include "game/screens/MySongItem.h"
#include "game/screens/MySongsPanel.h"
#include "game/screens/TagItem.h"
#include "game/tables/TagTable.h"
#include "tests/game/screens/ScreensFixture.h"

namespace mysongstest {

using namespace screenstest;
namespace fs = std::filesystem;

// Used for the saved songs and for the offline mixer alike, so a saved frame count divided by it
// is the song's length in seconds.
constexpr int kRate = 48000;

// Holds what every test here starts from: two saved songs and an open home screen. The helpers
// press by screen position and measure the recorded mixer output, so the tests check what is shown
// and heard and not just the panel's own state.
class MySongsPanelTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Two mods under the one tag chosen as main tag below, so the home screen has tag items to
        // show. The songs saved further down belong to these mod ids.
        tables.Set("modMain",
                   "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n"
                   "1\t1\tOne\tc1\t0\t0.75\t5\t0\t0\t1\t0\n"
                   "2\t2\tTwo\tc2\t0\t0.75\t5\t0\t0\t1\t0\n");
        tables.Set("tagTable", "tagid\ttags\n1\ttag_1\n");
        // Has to come before Start(), which writes the catalogue to disk and then opens the boot
        // scene on it.
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", ShippedTemplate("MainLayer"));
        GameData::SetMainTag(1);
        TagTable::ResetForTests();
        SongLibrary::ResetForTests();
        // The older song is saved first, so a list in saving order would come out the wrong way
        // round. Its two seconds are short enough to play to the end in a test, while the 65
        // seconds of the other check the minutes in the length text.
        older = Save(1, eng::DateTime::FromParts(2027, 1, 2, 9, 5), 2.0);
        newer = Save(2, eng::DateTime::FromParts(2027, 1, 3, 18, 30), 65.0);
        Start();
        AdsManager::ResetForTests();
        AdsManager::adMgr = std::make_shared<AdnManager>();
        OpenHome();
    }
    // These are process-wide, so they are cleared here for the next test. It happens before the
    // base TearDown, which closes the preferences.
    void TearDown() override {
        eng::EventSystem::Reset();
        AdsManager::ResetForTests();
        TagTable::ResetForTests();
        SongLibrary::ResetForTests();
        ScreensFixture::TearDown();
    }
    // A song of the mod as the stage saves one: a tone, listed, written, confirmed.
    static fs::path Save(int mod, eng::DateTime at, double seconds) {
        SongLibrary& library = SongLibrary::Instance();
        const auto frames = static_cast<int64_t>(seconds * kRate);
        // Two interleaved channels: 2.0 seconds is 96000 frames and 192000 floats.
        std::vector<float> tone(static_cast<size_t>(2 * frames));
        // Both channels get the same 330 Hz tone with a peak of 0.2, the level that the loudness
        // limits in the tests are chosen around.
        for (int64_t i = 0; i < frames; ++i)
            tone[2 * i] = tone[2 * i + 1] = 0.2f * std::sin(6.2831853f * 330 * static_cast<float>(i) / kRate);
        const fs::path file = library.NewSongFile(mod, at, SongFormat::Ogg);
        // The stage's order: Begin lists the song, Write fills the file, Confirm marks it
        // complete. If Begin gives nothing, the && skips the write and the check below skips the
        // confirm, so an empty result is never dereferenced.
        const auto song = library.Begin(file, mod, at, frames, kRate);
        EXPECT_TRUE(song && SongLibrary::Write(file, tone, kRate, nullptr));
        if (song) library.Confirm(*song);
        return file;
    }
    // Also called after a simulated restart, since it looks up both pointers afresh. A failed
    // ASSERT leaves this function only, not the test that called it.
    void OpenHome() {
        Show(Layer::MainLayer);
        home = static_cast<MainLayer*>(LayerManager::Find(Layer::MainLayer));
        ASSERT_NE(home, nullptr);
        songs = home->gameObject()->Find("MySongs")->GetComponent<MySongsPanel>();
        ASSERT_NE(songs, nullptr);
        Frames(10);
    }
    // Where the player sees it: rows added since the last frame are laid out first, as drawing does.
    void Press(eng::GameObject* object) {
        eng::LayoutRebuilder::RebuildAll();
        // Just a position is handed to the event system, so the press goes to whatever is on top
        // at that point, which need not be the object named. The backdrop case below depends on
        // this.
        const eng::Vec2 at = eng::UiLayout::ScreenRect(object).center();
        eng::EventSystem::PointerDown(0, at);
        eng::EventSystem::PointerUp(0, at);
        Frames(1);
    }
    // Rows count from the newest song, and the index shifts when one is deleted. at() throws on a
    // missing row instead of reading past the end.
    MySongItem* Row(size_t k) const { return songs->items().at(k).get(); }
    // Checks both icons, since the row swaps them: stop has to be showing and play hidden.
    bool ShowsStop(size_t k) const { return Row(k)->stopObj->activeSelf() && !Row(k)->playObj->activeSelf(); }
    // The loudest sample the mixer played over the next frames.
    float Heard(int frames) {
        // The recording keeps growing through the test, so remembering its size first limits the
        // peak to samples added by these frames. If none are added the result is 0, the same as
        // silence.
        const size_t from = audio.recorded().size();
        Frames(frames);
        float peak = 0;
        for (size_t i = from; i < audio.recorded().size(); ++i) peak = std::max(peak, std::abs(audio.recorded()[i]));
        return peak;
    }
    void OpenSongs() {
        Press(songs->openBtn->gameObject());
        ASSERT_TRUE(songs->panel->activeSelf());
    }

    // As a member of the derived class it is built after the fixture's engine and destroyed before
    // it, so the engine it refers to outlives it. Recording has to be on for Heard() to have
    // samples to read.
    eng::AudioSystem audio{engine, {.offline = true, .record = true, .rate = kRate}};
    MainLayer* home = nullptr;
    MySongsPanel* songs = nullptr;
    fs::path older, newer;
};

TEST_F(MySongsPanelTest, ListsTheSavedSongsNewestFirstWithTheirDateAndLength) {
    EXPECT_FALSE(songs->panel->activeSelf());
    OpenSongs();
    ASSERT_EQ(songs->items().size(), 2u);
    EXPECT_EQ(Row(0)->song().file, newer);
    EXPECT_EQ(Row(0)->dateTxt->text, "2027-01-03 18:30");
    // 65 seconds is one minute and five, with the seconds padded to two digits; the two-second
    // song below shows the same padding as 0:02.
    EXPECT_EQ(Row(0)->lengthTxt->text, "1:05");
    EXPECT_EQ(Row(1)->dateTxt->text, "2027-01-02 09:05");
    EXPECT_EQ(Row(1)->lengthTxt->text, "0:02");
    EXPECT_FALSE(songs->emptyObj->activeSelf());
    EXPECT_FALSE(songs->confirmObj->activeSelf());
}

// One song at a time: another's play button switches to it, the stop button ends it, and a song
// heard to its end shows play again.
TEST_F(MySongsPanelTest, PlaysOneSongAtATimeThroughTheMixer) {
    OpenSongs();
    // A silent baseline: opening the list must not start a song by itself.
    EXPECT_LT(Heard(5), 1e-4f);
    Press(Row(0)->playBtn->gameObject());
    EXPECT_EQ(songs->playingId(), Row(0)->song().id);
    EXPECT_TRUE(ShowsStop(0));
    // Ten frames are a sixth of a second, about 55 periods of the tone, so its peak falls well
    // within the stretch measured.
    EXPECT_GT(Heard(10), 0.1f);

    Press(Row(1)->playBtn->gameObject());
    EXPECT_EQ(songs->playingId(), Row(1)->song().id);
    EXPECT_FALSE(ShowsStop(0));
    EXPECT_TRUE(ShowsStop(1));
    // Lets the switch pass, so that the end of the first song is not counted in the level measured
    // next.
    Frames(10);
    const float one = Heard(10);
    EXPECT_GT(one, 0.1f);
    // One tone peaks at 0.2, so the limit sits just above a single song; two in step would add up
    // to 0.4.
    EXPECT_LT(one, 0.25f) << "two songs at once";

    // The row has one button for both actions: pressed while its own song plays, it stops it, and
    // playingId() goes back to 0.
    Press(Row(1)->playBtn->gameObject());
    EXPECT_EQ(songs->playingId(), 0);
    EXPECT_FALSE(ShowsStop(1));
    Frames(5);
    EXPECT_LT(Heard(5), 1e-4f);

    Press(Row(1)->playBtn->gameObject());
    // Two seconds are 120 frames, so 300 leaves ample room. Until() also returns when the frames
    // run out, which is why the id is checked again afterwards.
    Until([&] { return songs->playingId() == 0; }, 300);
    EXPECT_EQ(songs->playingId(), 0) << "the two-second song ended";
    EXPECT_FALSE(ShowsStop(1));
}

// The close button, a press on the dimmed backdrop and the stage taking the screen all end the
// song; a press inside the panel does not.
TEST_F(MySongsPanelTest, ClosingThePanelOrOpeningTheStageStopsTheSong) {
    enum class Leave { CloseButton, Backdrop, Stage };
    // Each round has to end with the home screen showing and the panel closed, because the next
    // one starts by opening the panel again.
    for (Leave leave : {Leave::CloseButton, Leave::Backdrop, Leave::Stage}) {
        SCOPED_TRACE(static_cast<int>(leave));
        OpenSongs();
        Press(Row(0)->playBtn->gameObject());
        // The date text lies inside the panel, so this press must neither close it nor stop the
        // song.
        Press(Row(0)->dateTxt->gameObject());
        ASSERT_NE(songs->playingId(), 0) << "a press inside";
        ASSERT_TRUE(songs->panel->activeSelf());
        if (leave == Leave::CloseButton) Press(songs->closeBtn->gameObject());
        // The tag item belongs to the home screen behind the open panel. Pressing at its position
        // hits the backdrop covering it, which closes the panel.
        if (leave == Leave::Backdrop) Press(home->tagItems()[0]->gameObject());
        // Hiding the home layer stands for the stage taking the screen; no stage is loaded here.
        if (leave == Leave::Stage) LayerManager::HideLayer(Layer::MainLayer);
        EXPECT_EQ(songs->playingId(), 0);
        EXPECT_FALSE(songs->panel->activeSelf());
        Frames(5);
        EXPECT_LT(Heard(5), 1e-4f);
        if (leave == Leave::Stage) Show(Layer::MainLayer);
    }
}

TEST_F(MySongsPanelTest, DeletingAsksFirstAndRemovesTheFileForGood) {
    OpenSongs();
    // Row 1 is the older, two-second song. Each press takes one frame, so it has far from run out
    // by the time its deletion is confirmed.
    Press(Row(1)->playBtn->gameObject());
    Press(Row(1)->deleteBtn->gameObject());
    ASSERT_TRUE(songs->confirmObj->activeSelf());
    Press(songs->confirmNoBtn->gameObject());
    EXPECT_FALSE(songs->confirmObj->activeSelf());
    EXPECT_EQ(songs->items().size(), 2u);
    EXPECT_TRUE(fs::exists(older));

    Press(Row(1)->deleteBtn->gameObject());
    Press(songs->confirmYesBtn->gameObject());
    EXPECT_FALSE(songs->confirmObj->activeSelf());
    // An ASSERT, because the next line reads row 0. The remaining row must be the newer song,
    // which shows that the right one was removed.
    ASSERT_EQ(songs->items().size(), 1u);
    EXPECT_EQ(Row(0)->song().file, newer);
    EXPECT_FALSE(fs::exists(older));
    EXPECT_EQ(songs->playingId(), 0) << "the song deleted was playing";

    // Dropping the library in memory makes the next Instance() start from what was stored, so a
    // deletion made only in the panel's list would show up here.
    SongLibrary::ResetForTests();  // the next start
    ASSERT_EQ(SongLibrary::Instance().Songs().size(), 1u);
    Press(Row(0)->deleteBtn->gameObject());
    Press(songs->confirmYesBtn->gameObject());
    EXPECT_TRUE(songs->items().empty());
    EXPECT_TRUE(songs->emptyObj->activeSelf());
}

// Ogg until the player switches to WAV, kept across a restart.
TEST_F(MySongsPanelTest, TheSettingsPanelChoosesHowSongsAreSaved) {
    eng::GameObject* toggleObject = home->setPanel->Find("Box/FormatToggle");
    ASSERT_NE(toggleObject, nullptr);
    auto* toggle = toggleObject->GetComponent<eng::Toggle>();
    EXPECT_EQ(SongLibrary::SavedFormat(), SongFormat::Ogg);
    Press(home->setBtn->gameObject());
    Frames(5);
    // On means Ogg and off means WAV; the label of the current format is the one shown.
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggleObject->Find("Ogg")->activeSelf());
    Press(toggleObject);
    EXPECT_EQ(SongLibrary::SavedFormat(), SongFormat::Wav);
    EXPECT_TRUE(toggleObject->Find("Wav")->activeSelf());
    EXPECT_FALSE(toggleObject->Find("Ogg")->activeSelf());
    // The saved choice has to reach the file name too, since the extension follows the format
    // passed in.
    EXPECT_EQ(SongLibrary::Instance()
                  .NewSongFile(1, eng::DateTime::FromParts(2027, 1, 1), SongLibrary::SavedFormat())
                  .extension(),
              ".wav");

    // Imitates a restart: the layer goes first, then the preferences are closed and reopened from
    // the same file, so the choice can only come back from disk. OpenHome() then replaces the
    // pointers to the destroyed layer.
    eng::DestroyImmediate(home->gameObject());
    eng::Prefs::Close();
    eng::Prefs::Open(dir / "prefs.db");
    OpenHome();
    Press(home->setBtn->gameObject());
    Frames(5);
    // The earlier toggle went with the destroyed layer, so it has to be looked up in the new one.
    toggleObject = home->setPanel->Find("Box/FormatToggle");
    EXPECT_FALSE(toggleObject->GetComponent<eng::Toggle>()->isOn());
    EXPECT_TRUE(toggleObject->Find("Wav")->activeSelf());
}

}  // namespace mysongstest
