// Download throughput of the client's queue against nginx on loopback, as a share of what the
// curl tool reaches on the same file in the same run, with frames as fast as they go and paced
// at 60 frames a second as in the game; the longest pump step of the main thread while a large
// download streams to a file at 60 frames a second, and the longest frame of the queue doing the
// same; and the rate at which the boot reads and decrypts the table group into memory.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/net/DownloadHandlerFile.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/resources/DownloadTaskHandler.h"
#include "game/resources/Encryption.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "tests/support/NginxServer.h"
#include "tools/content/ContentBuilder.h"

namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

constexpr size_t kDownloadBytes = 64u << 20;
constexpr int kTables = 30;
constexpr size_t kTableGroupBytes = 5u << 20;
constexpr int kRounds = 5;
constexpr int kDownloadRounds = 15;
constexpr int kPacedRounds = 5;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr size_t kReceiveBufferSize = DownloadTaskHandler::kReceiveBufferSize;
const fs::path kCurl = "/usr/bin/curl";

double Now() { return Seconds(std::chrono::steady_clock::now().time_since_epoch()).count(); }

void WriteRandom(const fs::path& file, size_t bytes) {
    fs::create_directories(file.parent_path());
    std::vector<uint32_t> words(bytes / 4);
    std::mt19937 random(7);
    for (auto& word : words) word = random();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(words.data()), static_cast<long>(bytes));
}

// Table text of about `bytes`: rows of numbers and words, as the catalogue tables are.
std::string TableText(int table, size_t bytes) {
    std::string text = "modID\tmodName\tloopTime\tp1\tlockSlot\n";
    for (int row = 0; text.size() < bytes; ++row)
        text +=
            std::to_string(row) + "\tmod_" + std::to_string(table) + "_" + std::to_string(row) + "\t8.0\t0\t1,3,5\n";
    return text;
}

class Bench {
public:
    Bench() {
        _engine.SetRenderEnabled(false);
        _engine.AddFrameHook(eng::FramePhase::HostMessages, [this] {
            const double start = Now();
            eng::WebRequestPump::Poll();
            _longestPoll = std::max(_longestPoll, Now() - start);
        });
        // Its Update drives the request queue every frame, as in the game.
        _manager = &ResourceManager::Instance();
    }
    ~Bench() { eng::WebRequestPump::Shutdown(); }

    // Seconds for LoadAllConfig over the packaged table group, best of kRounds.
    double TableRead() {
        bool ready = false;
        ResmgrNative::Instance().BeginInit(
            "", [&](const std::string&) { ready = true; }, {Consts::RES_GROUP_CONFIG(), Consts::RES_GROUP_RES}, false,
            5);
        RunUntil(ready);
        double best = 1e9;
        for (int round = 0; round < kRounds; ++round) {
            _manager->loadedTexts.clear();
            bool done = false;
            double start = Now();
            _manager->LoadAllConfig([&] { done = true; });
            RunUntil(done);
            best = std::min(best, Now() - start);
        }
        if (_manager->loadedTexts.size() != kTables)
            std::fprintf(stderr, "tables read: %zu\n", _manager->loadedTexts.size());
        return best;
    }

    // Seconds for one download of `path` into the cache through the request queue; with a frame
    // length, frames are paced as in the game.
    double Download(const std::string& baseUrl, const std::string& path, double frameSeconds = 0) {
        ResmgrNative& native = ResmgrNative::Instance();
        native.remoteurl = baseUrl + "/{0}";
        fs::remove(fs::path(native.cacheurl) / path);
        bool done = false;
        size_t received = 0;
        double start = Now();
        // A file this large is used from disk, not from the request's data.
        const fs::path file = fs::path(native.cacheurl) / path;
        native.LoadFromRemote(
            path, "",
            [&](eng::WebRequest& request, const std::string&) {
                if (request.result() == eng::WebResult::Success && fs::exists(file)) received = fs::file_size(file);
                done = true;
            },
            nullptr, true);
        RunUntil(done, frameSeconds);
        double elapsed = Now() - start;
        if (received == kDownloadBytes) return elapsed;
        std::fprintf(stderr, "download received %zu bytes\n", received);
        return 1e9;
    }

    // Milliseconds of the longest Poll while one download of `url` streams to `out` at 60 frames a
    // second, through the engine's file receiver as the game's streaming receiver does.
    double LongestPollAt60Fps(const std::string& url, const fs::path& out) {
        const fs::path written = fs::path(out) += ".temp";
        fs::remove(written);
        auto request = eng::WebRequest::Get(url);
        auto receiver = std::make_unique<eng::DownloadHandlerFile>(out, *request, kReceiveBufferSize);
        request->SetDownloadHandler(std::move(receiver));
        request->Send();
        _longestPoll = 0;
        bool done = false;
        request->OnComplete([&](eng::WebRequest&) { done = true; });
        RunUntil(done, kFrameSeconds);
        if (request->result() != eng::WebResult::Success || fs::file_size(written) != kDownloadBytes)
            std::fprintf(stderr, "paced download failed: %s\n", request->error().c_str());
        return _longestPoll * 1000;
    }

    // Seconds of the best of `rounds` queue downloads of `path` at 60 frames a second, and in
    // longestFrameMs the longest frame of them all, the frames that check and hand over the
    // finished file included.
    double PacedDownload(const std::string& baseUrl, const std::string& path, int rounds, double& longestFrameMs) {
        _longestTick = 0;
        double best = 1e9;
        for (int round = 0; round < rounds; ++round) best = std::min(best, Download(baseUrl, path, kFrameSeconds));
        longestFrameMs = _longestTick * 1000;
        return best;
    }

private:
    // Frames take real time here, so the stall limit means what it means in the game; with a
    // frame length the loop sleeps out the rest of each frame, as the paced game loop does.
    void RunUntil(const bool& flag, double frameSeconds = 0) {
        const double deadline = Now() + 120;
        for (double last = Now(); !flag && last < deadline;) {
            const double now = Now();
            _engine.Tick(static_cast<float>(now - last));
            last = now;
            _longestTick = std::max(_longestTick, Now() - now);
            // The frame that saw the end is where the time stops, not the rest of it.
            if (frameSeconds > 0 && !flag)
                std::this_thread::sleep_for(Seconds(std::max(0.0, last + frameSeconds - Now())));
        }
    }

    eng::Engine _engine;
    ResourceManager* _manager = nullptr;
    double _longestPoll = 0;
    double _longestTick = 0;
};

// Waits for curl in waitpid itself: a polling wait would add up to its interval to curl's time.
double CurlDownload(const std::string& url, const fs::path& out) {
    fs::remove(out);
    std::vector<std::string> argv = {kCurl, "-s", "--max-time", "120", "-o", out, url};
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    double start = Now();
    pid_t pid = -1;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return 1e9;
    int status = 0;
    waitpid(pid, &status, 0);
    double elapsed = Now() - start;
    if (fs::exists(out) && fs::file_size(out) == kDownloadBytes) return elapsed;
    std::fprintf(stderr, "curl download incomplete\n");
    return 1e9;
}

double MiBPerSecond(size_t bytes, double seconds) { return static_cast<double>(bytes) / (1 << 20) / seconds; }

}  // namespace

int main() {
    eng::Settings::Load(fs::path(VORMEL_SOURCE_DIR) / "vormel.toml");
    char pattern[] = "/tmp/vormel-bench-XXXXXX";
    const fs::path root = mkdtemp(pattern);
    const fs::path src = root / "src";
    fs::create_directories(src / "tables");
    for (int table = 0; table < kTables; ++table)
        std::ofstream(src / "tables" / ("table" + std::to_string(table) + ".txt"))
            << TableText(table, kTableGroupBytes / kTables);
    ContentBuilder({src, root / "out", false}).Build();
    WriteRandom(root / "out" / "server" / "big.bin", kDownloadBytes);
    eng::Paths::Init(root / "data", root / "out" / "StreamingAssets", {});

    Bench bench;
    const double tables = bench.TableRead();
    std::printf("table_decrypt_mb_s: %.1f\n", static_cast<double>(kTableGroupBytes) / 1e6 / tables);

    if (!fs::exists(nginxtest::kNginx) || !fs::exists(kCurl)) {
        std::fprintf(stderr, "nginx or curl missing: download figures skipped\n");
    } else {
        nginxtest::Nginx nginx(root / "nginx", root / "out");
        double ours = 1e9;
        double theirs = 1e9;
        for (int round = 0; round < kDownloadRounds; ++round) {
            theirs = std::min(theirs, CurlDownload(nginx.Url("/server/big.bin"), root / "curl.bin"));
            ours = std::min(ours, bench.Download(nginx.Url("/server"), "big.bin"));
        }
        const double longestPoll = bench.LongestPollAt60Fps(nginx.Url("/server/big.bin"), root / "paced.bin");
        double longestQueueFrame = 0;
        const double paced = bench.PacedDownload(nginx.Url("/server"), "big.bin", kPacedRounds, longestQueueFrame);
        std::printf("download_mib_s: %.0f\n", MiBPerSecond(kDownloadBytes, ours));
        std::printf("curl_mib_s: %.0f\n", MiBPerSecond(kDownloadBytes, theirs));
        std::printf("download_ratio_vs_curl: %.2f\n", theirs / ours);
        std::printf("download_paced_ratio_vs_curl: %.2f\n", theirs / paced);
        std::printf("web_pump_max_frame_ms: %.1f\n", longestPoll);
        std::printf("download_queue_max_frame_ms: %.1f\n", longestQueueFrame);
    }
    fs::remove_all(root);
    return 0;
}
