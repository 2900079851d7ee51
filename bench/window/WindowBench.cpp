// The game in a window on a screen of its own (see VirtualScreen), a new player each time, with
// the content and delivery servers on a port nothing answers:
//   window_start_ms          process start to the home screen, median of kStarts
//   empty_window_start_ms    the same for an SDL window with a renderer that shows one frame
//   window_start_ratio       the first over the second, from the same run
//   home_idle_cpu_pct        share of one core the game takes on the home screen, untouched
//   stage_four_sounds_cpu_pct  the same on a stage with four sounds playing
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/window/ChildProcess.h"
#include "bench/window/VirtualScreen.h"

namespace {

namespace fs = std::filesystem;

constexpr int kStarts = 5;
constexpr double kStartTimeout = 20;
// The home screen asks for its banner when it is created.
constexpr const char* kHomeOpened = "desktop ad host (admob): showBannerAd";
// Logged once for each sound dropped on a performer.
constexpr const char* kSoundPlaced = "] ingame_taptoplay";
// The ads' first answers change the home screen for a moment after it opens.
constexpr double kSettleSeconds = 3;
constexpr double kSampleSeconds = 4;

// Four palette icons dropped on the front performers of a 540 x 960 window (half the default screen).
constexpr const char* kFourSounds = R"(at 1 press @Canvas/SafeArea/GameLayer/Palette/Viewport/Content/Item_0
move 66 462 over 0.4
wait 0.1
release
wait 0.6
press @Canvas/SafeArea/GameLayer/Palette/Viewport/Content/Item_1
move 195 450 over 0.4
wait 0.1
release
wait 0.6
press @Canvas/SafeArea/GameLayer/Palette/Viewport/Content/Item_2
move 324 450 over 0.4
wait 0.1
release
wait 0.6
press @Canvas/SafeArea/GameLayer/Palette/Viewport/Content/Item_3
move 453 462 over 0.4
wait 0.1
release
)";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

class WindowBench {
public:
    explicit WindowBench(fs::path work) : _work(std::move(work)) {
        fs::create_directories(_work);
        std::string settings = Read(VORMEL_SETTINGS);
        for (size_t at; (at = settings.find("127.0.0.1:8765")) != std::string::npos;)
            settings.replace(at, 14, "127.0.0.1:9");
        std::ofstream(_work / "vormel.toml") << settings;
        std::ofstream(_work / "four-sounds.txt") << kFourSounds;
    }
    ~WindowBench() { fs::remove_all(_work); }

    const VirtualScreen& screen() const { return _screen; }

    std::optional<double> EmptyWindowStart() {
        ChildProcess empty({VORMEL_EMPTY_WINDOW}, _screen.Environment());
        return empty.WaitForLine("window shown", 1, kStartTimeout);
    }

    std::optional<double> GameStart() {
        ChildProcess game(GameArgs({}), _screen.Environment());
        return game.WaitForLineIn(Log(), kHomeOpened, 1, kStartTimeout);
    }

    std::optional<double> HomeIdleCpu() {
        ChildProcess game(GameArgs({}), _screen.Environment());
        if (!game.WaitForLineIn(Log(), kHomeOpened, 1, kStartTimeout)) return std::nullopt;
        return CpuShare(game);
    }

    std::optional<double> StageCpu() {
        ChildProcess game(GameArgs({"--stage-mod", "1", "--script", (_work / "four-sounds.txt").string()}),
                          _screen.Environment());
        if (!game.WaitForLineIn(Log(), kSoundPlaced, 4, kStartTimeout)) return std::nullopt;
        return CpuShare(game);
    }

private:
    // The whole log, whatever the terminal is shown.
    fs::path Log() const { return _work / "data" / "vormel.log"; }

    std::vector<std::string> GameArgs(std::vector<std::string> more) {
        fs::remove_all(_work / "data");
        std::vector<std::string> args{VORMEL_GAME, "--data-dir", (_work / "data").string(), "--config",
                                      (_work / "vormel.toml").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    static double CpuShare(const ChildProcess& game) {
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        const auto start = std::chrono::steady_clock::now();
        const double before = game.CpuSeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(kSampleSeconds));
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        return (game.CpuSeconds() - before) / wall.count() * 100;
    }

    fs::path _work;
    VirtualScreen _screen;
};

bool Report(const char* name, std::optional<double> value, const char* format) {
    if (!value) {
        std::fprintf(stderr, "%s: no figure (the game did not get there)\n", name);
        return false;
    }
    std::printf(format, name, *value);
    return true;
}

}  // namespace

int main() {
    WindowBench bench(fs::temp_directory_path() / ("vormel-bench-window-" + std::to_string(getpid())));
    std::fprintf(stderr, "bench_window: windows on %s\n", bench.screen().name().c_str());
    std::vector<double> game, empty;
    for (int i = 0; i < kStarts; ++i) {
        // Taken in turns, so that a busy moment of the machine weighs on both.
        const auto e = bench.EmptyWindowStart();
        const auto g = bench.GameStart();
        if (e) empty.push_back(*e);
        if (g) game.push_back(*g);
    }
    bool ok = true;
    if (game.size() == kStarts && empty.size() == kStarts) {
        std::printf("window_start_ms: %.0f\n", Median(game));
        std::printf("empty_window_start_ms: %.0f\n", Median(empty));
        std::printf("window_start_ratio: %.2f\n", Median(game) / Median(empty));
    } else {
        ok = Report("window_start_ms", std::nullopt, "");
    }
    ok = Report("home_idle_cpu_pct", bench.HomeIdleCpu(), "%s: %.1f\n") && ok;
    ok = Report("stage_four_sounds_cpu_pct", bench.StageCpu(), "%s: %.1f\n") && ok;
    return ok ? 0 : 1;
}
