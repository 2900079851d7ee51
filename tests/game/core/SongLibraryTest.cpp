// The saved songs' list on a real SQLite file and real song files: a save killed at any step
// (a child process, SIGKILL) never lists a song that is not whole, and the next start tidies up.
#include "game/core/SongLibrary.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/store/SongStore.h"
#include "tests/support/TempDir.h"

namespace songlibrarytest {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRate = 48000;
const eng::DateTime kSavedAt = eng::DateTime::FromParts(2027, 1, 2, 18, 30, 5);

std::vector<float> Tone(int64_t frames, float hz) {
    std::vector<float> out(static_cast<size_t>(2 * frames));
    for (int64_t i = 0; i < frames; ++i)
        out[2 * i] = out[2 * i + 1] = 0.3f * std::sin(6.2831853f * hz * static_cast<float>(i) / kRate);
    return out;
}

std::vector<std::string> Temporaries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".part") names.push_back(entry.path().filename().string());
    return names;
}

// A save as the stage runs it, step by step; the process dies where the case says.
enum class KillAt { AfterBegin, WhileWriting, AfterRename, AfterConfirm };

[[noreturn]] void SaveAndDie(const fs::path& folder, const fs::path& file, const std::vector<float>& samples,
                             KillAt at) {
    SongLibrary library(folder);
    const auto song = library.Begin(file, 7, kSavedAt, std::ssize(samples) / 2, kRate);
    if (!song) _exit(3);
    if (at == KillAt::AfterBegin) raise(SIGKILL);
    if (!SongLibrary::Write(file, samples, kRate, nullptr)) _exit(4);
    // The write was to be killed half-way: its parent waits for that and would see it whole.
    if (at == KillAt::WhileWriting) _exit(5);
    if (at == KillAt::AfterRename) raise(SIGKILL);
    library.Confirm(*song);
    raise(SIGKILL);
    _exit(6);
}

// Waits until the song's bytes, under whatever name they are written, have grown past the headers.
bool WaitForHalfWritten(const fs::path& file, pid_t child) {
    const auto grown = [](const fs::path& name) {
        std::error_code ec;
        return fs::exists(name, ec) && fs::file_size(name, ec) > 16384;
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (grown(file) || grown(file.string() + ".part")) return true;
        if (waitpid(child, nullptr, WNOHANG) == child) return false;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(SongLibraryKillTest, ASaveKilledAtAnyStepListsOnlyWholeSongsAndLeavesNoTemporaryFile) {
    struct Case {
        KillAt at;
        const char* name;
        bool listed;
    };
    const Case cases[] = {{KillAt::AfterBegin, "after the pending row", false},
                          {KillAt::WhileWriting, "while writing", false},
                          {KillAt::AfterRename, "after the rename", true},
                          {KillAt::AfterConfirm, "after the confirmation", true}};
    // Long enough that the encoder is still at it when the parent strikes.
    const std::vector<float> longSong = Tone(60 * kRate, 440);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const fs::path first = dir / "song_mod3_20270101_120000.ogg";
        {
            SongLibrary library(dir.path());
            const auto song = library.Begin(first, 3, kSavedAt, kRate, kRate);
            ASSERT_TRUE(song);
            ASSERT_TRUE(SongLibrary::Write(first, Tone(kRate, 220), kRate, nullptr));
            ASSERT_TRUE(library.Confirm(*song));
        }
        const fs::path file = dir / "song_mod7_20270102_183005.ogg";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveAndDie(dir.path(), file, longSong, c.at);
        if (c.at == KillAt::WhileWriting) {
            ASSERT_TRUE(WaitForHalfWritten(file, child)) << "the write ended before it could be killed";
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        SongLibrary library(dir.path());
        const std::vector<SavedSong> songs = library.Songs();
        ASSERT_EQ(songs.size(), c.listed ? 2u : 1u);
        EXPECT_EQ(songs.back().file, first);
        EXPECT_EQ(Temporaries(dir.path()), std::vector<std::string>{});
        EXPECT_EQ(fs::exists(file), c.listed);
        for (const SavedSong& song : songs) {
            std::string error;
            const auto clip = eng::AudioClip::LoadFile(song.file, kRate, &error);
            ASSERT_TRUE(clip) << error;
            EXPECT_EQ(clip->samples(), song.frames) << song.file;
        }
        if (c.listed) {
            EXPECT_EQ(songs.front().modId, 7);
            EXPECT_EQ(songs.front().savedAt, kSavedAt);
            EXPECT_DOUBLE_EQ(songs.front().seconds(), 60);
        }
        // Nothing is left pending for a later start to guess about.
        for (const eng::SongRow& row : eng::SongStore::Open(dir / SongLibrary::kStoreName)->All())
            EXPECT_FALSE(row.pending) << row.file;
    }
}

// Newest first; a deleted song loses its file and its row; one the player removed by hand is
// dropped at the next start; a damaged list is set aside and the game starts a fresh one.
TEST(SongLibraryTest, ListsNewestFirstDeletesAndRecoversFromAMissingFileOrADamagedList) {
    testsupport::TempDir dir;
    std::vector<fs::path> files;
    {
        SongLibrary library(dir.path());
        for (int k = 0; k < 3; ++k) {
            const fs::path file = library.NewSongFile(k + 1, kSavedAt.AddSeconds(k), SongFormat::Wav);
            const auto song = library.Begin(file, k + 1, kSavedAt.AddSeconds(k), kRate / 10, kRate);
            ASSERT_TRUE(song && SongLibrary::Write(file, Tone(kRate / 10, 220), kRate, nullptr));
            ASSERT_TRUE(library.Confirm(*song));
            files.push_back(file);
        }
        EXPECT_EQ(files[0].filename(), "song_mod1_20270102_183005.wav");
        std::vector<int> mods;
        for (const SavedSong& song : library.Songs()) mods.push_back(song.modId);
        EXPECT_EQ(mods, (std::vector<int>{3, 2, 1}));

        ASSERT_TRUE(library.Delete(library.Songs()[1].id));
        EXPECT_FALSE(fs::exists(files[1]));
        EXPECT_EQ(library.Songs().size(), 2u);
        EXPECT_FALSE(library.Delete(12345));
    }
    fs::remove(files[2]);
    {
        SongLibrary library(dir.path());
        ASSERT_EQ(library.Songs().size(), 1u);
        EXPECT_EQ(library.Songs()[0].file, files[0]);
    }
    testsupport::WriteFile(dir / SongLibrary::kStoreName, std::string(4096, 'x'));
    SongLibrary library(dir.path());
    EXPECT_TRUE(library.Songs().empty());
    const fs::path file = library.NewSongFile(4, kSavedAt, SongFormat::Ogg);
    EXPECT_EQ(file.filename(), "song_mod4_20270102_183005.ogg");
    EXPECT_TRUE(library.Begin(file, 4, kSavedAt, 1, kRate)) << "a fresh list takes songs";
    bool kept = false;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        kept |= entry.path().filename().string().starts_with("songs.db.damaged-");
    EXPECT_TRUE(kept);
}

}  // namespace songlibrarytest
