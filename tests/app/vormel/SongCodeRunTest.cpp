// Song codes end to end: the real executable, headless, on the content the build made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/stage/SongCode.h"
#include "tests/app/vormel/GameRun.h"

namespace {

using namespace gamerun;

class SongCodeRunTest : public GameRunTest {
protected:
    // Fills the slots from the front and leaves the rest as SongArrangement sets them, so {0, 1,
    // 2, 3} with {false, false, true} is four sounds of which the third is muted.
    static std::string Code(int mod, std::vector<int> sounds, std::vector<bool> muted = {}) {
        SongArrangement song;
        song.modId = mod;
        for (size_t i = 0; i < sounds.size(); ++i) song.sounds[i] = sounds[i];
        for (size_t i = 0; i < muted.size(); ++i) song.muted[i] = muted[i];
        return SongCode::Encode(song);
    }
    int Render(const std::string& code, const fs::path& wav) {
        // Without its data folder each run starts from the same state, so nothing saved by the
        // render before can change this one.
        fs::remove_all(_dir / "data");
        return Game({"--song", code, "--record", wav.string()});
    }
    static size_t Count(const std::string& text, const std::string& what) {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

TEST_F(SongCodeRunTest, TwoExportsOfOneCodeAreTheSameSongToTheSample) {
    const std::string code = Code(1, {0, 1, 2, 3}, {false, false, true});
    ASSERT_EQ(Render(code, _dir / "first.wav"), 0) << Output();
    ASSERT_EQ(Render(code, _dir / "second.wav"), 0) << Output();
    const WavFile wav(_dir / "first.wav");
    // LoopTime is in seconds, so a loop of 2.5 s at 48000 Hz, for example, would have to give
    // exactly 4 * 2.5 * 48000 = 480000 frames.
    EXPECT_EQ(wav.frames, std::llround(4 * LoopTime(1) * wav.rate)) << "four whole loops";
    const std::string first = ReadFile(_dir / "first.wav");
    EXPECT_EQ(first, ReadFile(_dir / "second.wav"));
    // Two silent files would also be equal, so some byte after the 44-byte WAV header has to be
    // other than zero.
    EXPECT_NE(first.find_first_not_of('\0', 44), std::string::npos) << "silence";
    ASSERT_EQ(Render(Code(1, {0, 1, 2, 3}), _dir / "unmuted.wav"), 0) << Output();
    EXPECT_NE(first, ReadFile(_dir / "unmuted.wav")) << "the mute was not kept";
}

TEST_F(SongCodeRunTest, ACodeThatCannotBeOpenedEndsTheRunWithItsMessage) {
    std::string damaged = Code(1, {0, 1});
    // Picks a digit that differs from the one in place, so the code is sure to change while its
    // length stays right and the refusal is about the character.
    damaged[3] = damaged[3] == '7' ? '8' : '7';
    // Sealing the made-up body lets it get as far as the version: the leading 2 is what gets it
    // refused, not a failed check.
    const std::string newer = SongCode::Sealed("2" + std::string(16, '5'));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {damaged, "This song code does not check out: a character is wrong"},
        {Code(1, {0, 1}).substr(0, 15), "This song code is too short: part of it is missing"},
        {Code(6, {0}), "This song code is for a band this game does not have"},
        {newer, "This song code comes from a newer version of the game: update to open it"},
    };
    for (const auto& [code, message] : cases) {
        EXPECT_NE(Render(code, _dir / "song.wav"), 0) << code;
        EXPECT_TRUE(Said("stage: " + message)) << code << "\n" << Output();
        // The cases share one file name, so a recording left by any of them would show here.
        EXPECT_FALSE(fs::exists(_dir / "song.wav")) << code;
    }
    EXPECT_EQ(Game({"--song", Code(1, {0}), "--stage-mod", "2"}), 2) << "a song brings its own mod";
}

// Shared on the stage with Ctrl+C, then pasted on the home screen with Ctrl+V: the same song comes
// back on the stage, every sound dropped again and the muted one muted. A paste before any copy finds no code and opens
// nothing.
TEST_F(SongCodeRunTest, ASongCopiedOnTheStageIsPastedBackFromHome) {
    // The number keys count from 1 and the arrays below from 0: what keys 1 and 3 fill is read
    // back as sounds[0] and sounds[2], and M after key 1 sets muted[0].
    WriteFile(_dir / "flow.txt",
              "at 2.5 key Ctrl+V\nat 3 press "
              "@Canvas/SafeArea/MainLayer/SongList/Viewport/Content/SongItemPref/Play\nrelease\nwait 3\n"
              "key Right\nwait 0.1\nkey 1\nwait 0.1\nkey Enter\nwait 0.1\n"
              "key Right\nwait 0.1\nkey 3\nwait 0.1\nkey Enter\nwait 1\n"
              "key 1\nwait 0.1\nkey M\nwait 0.2\nkey Ctrl+C\nwait 0.5\nkey Escape\nwait 1\nads skip\nwait 1\nkey "
              "Ctrl+V\nwait 3\nquit\n");
    ASSERT_EQ(Game({"--script", (_dir / "flow.txt").string()}), 0) << Output();
    const std::string out = Output();
    const size_t nothing = out.find("home: the clipboard holds no song to open: code_empty");
    const size_t played = out.find("点击songitem");
    ASSERT_NE(nothing, std::string::npos) << out;
    EXPECT_LT(nothing, played) << out;
    // The first stage in the log has to come after the press on Play, so the early paste opened
    // none.
    EXPECT_GT(out.find("[ProductAnalytics] enter_ingame"), played) << "the paste opened a stage\n" << out;
    const std::string copied = "stage: copied the song code ";
    const size_t at = out.find(copied);
    ASSERT_NE(at, std::string::npos) << out;
    const std::string code = out.substr(at + copied.size(), 20);
    // The callback answers 12 for whatever mod it is asked about, so the code can be decoded here
    // without the game's tables.
    const SongCodeResult read = SongCode::Decode(code, [](int) { return 12; });
    ASSERT_TRUE(read.ok()) << code;
    EXPECT_TRUE(read.song.muted[0]) << code;
    EXPECT_GE(read.song.sounds[2], 0) << code;
    // Searched from the copy onwards, so only a stage opened after it counts, and with the very
    // same code.
    EXPECT_NE(out.find("stage: the song " + code + " on stage", at), std::string::npos) << out;
    // Two sounds placed by hand and the same two dropped again by the pasted song make four.
    EXPECT_EQ(Count(out, "[ProductAnalytics] ingame_taptoplay"), 4u) << out;
}

}  // namespace
