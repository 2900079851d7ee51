// The stage's save button as the player uses it, on real files: the song is saved in the chosen
// format, decodes to its four loops of the mix, and is listed for "My songs"; a save that fails
// half-way lists nothing and leaves no file.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>

#include "engine/audio/AudioClip.h"
#include "engine/store/SongStore.h"
#include "engine/ui/Button.h"
#include "game/core/SongLibrary.h"
#include "tests/game/stage/StageFixture.h"
#include "tests/support/Correlation.h"

// Named, so the unity batch it shares with the other stage tests keeps their helpers apart.
namespace songsavetest {

namespace fs = std::filesystem;

class SongSaveTest : public stagetest::StageFixture {
protected:
    void TearDown() override {
        SongLibrary::ResetForTests();
        StageFixture::TearDown();
    }
    // Saves the four sounds' song and waits until it is written; the mixer sample it starts on.
    int64_t SaveSong() {
        for (int k = 0; k < 4; ++k) Drop(k, k);
        Until([&] { return !Slot(3)->GetData().IsMute && !Slot(3)->isAniPlaying(); }, 200);
        stage->saveBtn->onClick.Invoke();
        const int64_t from = stage->songFrom();
        file = stage->songFile();
        Until([&] { return stage->songFrom() < 0; }, 900);
        return from;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir / "data"))
            if (entry.path().filename().string().starts_with("song_")) names.push_back(entry.path().filename());
        return names;
    }

    fs::path file;
};

TEST_F(SongSaveTest, TheDefaultSaveIsAnOggOfTheFourLoopsListedForMySongs) {
    const int64_t from = SaveSong();
    ASSERT_EQ(file.extension(), ".ogg");
    ASSERT_TRUE(fs::exists(file));
    const auto song = eng::AudioClip::LoadFile(file, kRate);
    ASSERT_NE(song, nullptr);
    ASSERT_EQ(song->samples(), GameLayer::kSongLoops * kLoop);
    const std::vector<float>& mix = audio.recorded();
    for (int k = 0; k < GameLayer::kSongLoops; ++k)
        EXPECT_GT(testsupport::Correlation(song->data() + 2 * k * kLoop, mix.data() + 2 * (from + k * kLoop), 2 * kLoop), 0.99)
            << "loop " << k;

    const std::vector<SavedSong> songs = SongLibrary::Instance().Songs();
    ASSERT_EQ(songs.size(), 1u);
    EXPECT_EQ(songs[0].file, file);
    EXPECT_EQ(songs[0].modId, 1);
    EXPECT_EQ(songs[0].frames, GameLayer::kSongLoops * kLoop);
    EXPECT_DOUBLE_EQ(songs[0].seconds(), GameLayer::kSongLoops * 0.75);
}

// The kernel's own "disk full" for this process while the song is written: the toast says so,
// and neither a file nor a row of the list is left.
TEST_F(SongSaveTest, ASaveThatFailsHalfWayIsNeitherListedNorLeftOnDisk) {
    SongLibrary::SetSavedFormat(SongFormat::Wav);
    SongLibrary::Instance();  // the list's file is made before the limit
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{200'000, old.rlim_max};  // a fraction of the song, room for the list
    setrlimit(RLIMIT_FSIZE, &limit);
    SaveSong();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);

    EXPECT_EQ(file.extension(), ".wav");
    EXPECT_EQ(Files(), std::vector<std::string>{});
    EXPECT_TRUE(SongLibrary::Instance().Songs().empty());
    EXPECT_TRUE(eng::SongStore::Open(dir / "data" / SongLibrary::kStoreName)->All().empty()) << "a pending row left";
    Frames(3);  // the toast's template loads
    EXPECT_EQ(Toast(), LanguagesTable::Instance().Name("save_failed"));
}

}  // namespace songsavetest
