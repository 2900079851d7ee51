// The music volume the player saved on the home screen, heard from the first sound of every way
// into the game, end to end: the real executable, headless, its mix recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/store/Prefs.h"
#include "game/screens/SoundSettings.h"
#include "tests/app/vormel/GameRun.h"

namespace {

namespace fs = std::filesystem;
using gamerun::kSource;

// The loudest 16-bit sample of a recorded mix; -1 when it has no samples.
int Peak(const fs::path& file) {
    const std::string bytes = testsupport::ReadFile(file);
    const size_t data = bytes.find("data");
    if (data == std::string::npos || bytes.size() < data + 10) return -1;
    int peak = 0;
    for (size_t at = data + 8; at + 2 <= bytes.size(); at += 2) {
        int16_t s = 0;
        std::memcpy(&s, bytes.data() + at, 2);
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    return peak;
}

class SavedVolumeRunTest : public gamerun::GameRunTest {
protected:
    // The peak of mod 1 with one sound placed, from a fresh data folder with `volume` and
    // `soundOn` saved.
    int StagePeak(float volume = 1, bool soundOn = true) {
        fs::remove_all(_dir / "data");
        fs::create_directories(_dir / "data");
        eng::Prefs::Open(_dir / "data" / "prefs.db");
        eng::Prefs::SetFloat(SoundSettings::kMusicVolumeKey, volume);
        eng::Prefs::SetInt(SoundSettings::kSoundOnKey, soundOn ? 1 : 0);
        eng::Prefs::Close();
        const fs::path record = _dir / "mix.wav";
        EXPECT_EQ(
            Game({"--stage-mod", "1", "--script", (kSource / "tests/app/vormel/scripts/stage-one-sound.txt").string(),
                  "--record", record.string()}),
            0)
            << Output();
        return Peak(record);
    }
};

TEST_F(SavedVolumeRunTest, AStageOpenedDirectlyPlaysAtTheSavedMusicVolume) {
    const int full = StagePeak();
    ASSERT_GT(full, 1000) << "the placed sound was not heard";
    EXPECT_NEAR(static_cast<double>(StagePeak(0.25f)) / full, 0.25, 0.01);
    EXPECT_EQ(StagePeak(1, false), 0) << "sound switched off";
}

}  // namespace
