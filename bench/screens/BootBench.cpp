// Frames from start to the home screen: the game run headless on the built demo content, with
// the content server and the delivery server on a port nothing answers, a new player each time.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kGame = VORMEL_GAME;
const fs::path kSettings = VORMEL_SETTINGS;
const fs::path kStreaming = fs::path(VORMEL_GAME).parent_path().parent_path() / "content" / "StreamingAssets";
// The home screen asks for its banner when it is created.
constexpr const char* kHomeOpened = "desktop ad host (admob): showBannerAd";
constexpr int kMostFrames = 1200;  // 20 s: past the bar's own 12 s

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether a fresh run of `frames` frames reached the home screen.
bool HomeWithin(int frames, const fs::path& work) {
    fs::remove_all(work / "data");
    const fs::path log = work / "run.log";
    std::vector<std::string> args{kGame.string(), "--headless",
                                  "--data-dir",   (work / "data").string(),
                                  "--config",     (work / "vormel.toml").string(),
                                  "--frames",     std::to_string(frames)};
    args.push_back("--verbose");  // the whole log on the output read below
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (!started || waitpid(pid, &status, 0) != pid) return false;
    return Read(log).find(kHomeOpened) != std::string::npos;
}

}  // namespace

int main() {
    const fs::path work = fs::temp_directory_path() / ("vormel-bench-boot-" + std::to_string(getpid()));
    fs::create_directories(work);
    std::string settings = Read(kSettings);
    for (size_t at; (at = settings.find("127.0.0.1:8765")) != std::string::npos;)
        settings.replace(at, 14, "127.0.0.1:9");
    std::ofstream(work / "vormel.toml") << settings;

    // The packaged table files: the Tables folder of the configuration group.
    int tables = 0;
    for (const auto& group : fs::directory_iterator(kStreaming))
        if (group.is_directory() && group.path().filename().string().starts_with("vormel2_config_"))
            for (const auto& entry : fs::directory_iterator(group.path() / "Tables"))
                if (entry.is_regular_file()) ++tables;
    int result = -1;
    if (HomeWithin(kMostFrames, work)) {
        // The fewest frames that still reach home.
        int low = 0, high = kMostFrames;
        while (high - low > 1) {
            const int mid = (low + high) / 2;
            (HomeWithin(mid, work) ? high : low) = mid;
        }
        result = high;
    }
    fs::remove_all(work);
    if (result < 0) {
        std::fprintf(stderr, "boot_to_home_frames: no home screen within %d frames\n", kMostFrames);
        return 1;
    }
    std::printf("boot_to_home_frames: %d\n", result);
    std::printf("boot_to_home_frames_target: %d\n", tables + 10);
    return 0;
}
