// A song written from the capture is there whole or not at all, on real files.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Files larger than `bytes` cannot be written while it lives: the kernel's own "disk full" for
// this process, which fails the write half-way.
class FileSizeLimit {
public:
    // Reads the old limit first, because only the soft limit is lowered and the hard one is kept:
    // a process may raise its soft limit again up to the hard one without special rights, which
    // the destructor relies on.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &_old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write past the limit fail with
        // an error that the code under test can report.
        _oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, _old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undoes the constructor in reverse: the limit goes back before the signal handler, so the low
    // limit is not in force while the signal could end the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldSignal);
    }

private:
    rlimit _old{};
    void (*_oldSignal)(int) = nullptr;
};

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

class SongWriteFailure : public ::testing::Test {
protected:
    // A finished capture of 1500 frames: about 6 kB as 16-bit stereo.
    void SetUp() override {
        auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
        s->loop = true;
        s->SetClip(audiotest::DecodedClip(_sounds.path(), "noise", audiotest::Noise(3000, 4)));
        s->Play();
        _engine.Tick(kDt);
        ASSERT_TRUE(_audio.StartCapture(1000, 1500));
        // At 48 kHz a tick of 1/60 s is 800 frames, so ten ticks cover 8000, well past the
        // capture's end at 1000 + 1500 = 2500.
        for (int i = 0; i < 10 && !_audio.captureFinished(); ++i) _engine.Tick(kDt);
        ASSERT_TRUE(_audio.captureFinished());
    }

    testsupport::TempDir _sounds;
    testsupport::TempDir _songs;
    Engine _engine;
    AudioSystem _audio{_engine, {.offline = true}};
};

}  // namespace

TEST_F(SongWriteFailure, AWriteThatFailsHalfWayLeavesNoFileAndTheSongCanBeWrittenAgain) {
    const fs::path song = _songs / "song_mod1_1.wav";
    std::string error;
    {
        // The samples alone take 1500 * 2 channels * 2 bytes = 6000 bytes, so 2048 lets the file
        // begin and stops it before its end. The block ends the limit before the second attempt
        // below.
        FileSizeLimit limit(2048);
        EXPECT_FALSE(_audio.WriteCapture(song.string(), &error));
    }
    EXPECT_NE(error.find("song_mod1_1.wav"), std::string::npos) << error;
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(Names(_songs.path()).empty()) << "left " << Names(_songs.path()).front();

    ASSERT_TRUE(_audio.captureFinished()) << "the samples stay for another try";
    ASSERT_TRUE(_audio.WriteCapture(song.string(), &error)) << error;
    EXPECT_EQ(Names(_songs.path()), std::vector<std::string>{"song_mod1_1.wav"});
    auto written = AudioClip::LoadFile(song, 48000, &error);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(written->samples(), 1500);
}

TEST_F(SongWriteFailure, TargetsThatCannotTakeTheSongLeaveOnlyWhatWasThere) {
    // Two obstacles: "songs" is a plain file, so nothing can be created below it, and "taken.wav"
    // is a folder with something in it, so no file can replace it.
    testsupport::WriteFile(_songs / "songs", "a file where the folder should be");
    fs::create_directories(_songs / "taken.wav" / "inside");
    for (const fs::path& target : {_songs / "songs" / "song.wav", _songs / "taken.wav"}) {
        std::string error;
        EXPECT_FALSE(_audio.WriteCapture(target.string(), &error)) << target;
        EXPECT_NE(error.find(target.filename().string()), std::string::npos) << error;
        std::vector<std::string> left = Names(_songs.path());
        // A directory is listed in no fixed order. A partial or temporary file left behind would
        // show up as a third name.
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"songs", "taken.wav"})) << target;
    }
}
