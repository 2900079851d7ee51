// The home screen and the mod loading on the built demo content, in process and without
// rendering: how long the largest mod's asset set takes to load, and what one home-screen frame
// with every cover costs the game.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "app/vormel/BootScene.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "game/assets/GameResourceManager.h"
#include "game/screens/MainLayer.h"
#include "game/screens/SongItem.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTable.h"
#include "game/ui/LayerManager.h"
#include "tests/support/TableTexts.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Each tick advances the game by this fixed step however long it really took, so a frame count
// stands for the same game time on every machine.
constexpr float kFrame = 1.0f / 60;
constexpr int kLoads = 7;
constexpr int kHomeFrames = 2000;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Takes its own copy because sorting reorders it, and needs at least one value. With seven load
// times the index is 7 / 2 = 3, the fourth smallest, so a single slow load does not move the
// result.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Owns the engine and the services the game runs on. Members are built before the constructor's
// body and destroyed after the destructor's, so the pump and the preferences are shut down while
// the engine still exists.
class HomeBench {
public:
    HomeBench() : _dir(fs::temp_directory_path() / ("vormel-bench-home-" + std::to_string(::getpid()))) {
        fs::create_directories(_dir);
        eng::Paths::Init(_dir / "data", fs::path(VORMEL_BINARY_DIR) / "content" / "StreamingAssets",
                         _dir / "resources");
        eng::Prefs::Open(_dir / "prefs.db");
        // The download-only mod's cover comes from the built delivery folder.
        eng::Settings::Set("content.cdn_url", "file://" + (fs::path(VORMEL_BINARY_DIR) / "content" / "cdn").string());
        // Web requests are polled from inside the frame, so waiting by ticking the engine also
        // moves the downloads along.
        _engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
        const fs::path tables = fs::path(VORMEL_SOURCE_DIR) / "content/tables";
        for (const auto& entry : fs::directory_iterator(tables))
            if (entry.path().extension() == ".txt") _tables.Set(entry.path().stem().string(), ReadText(entry.path()));
    }
    ~HomeBench() {
        eng::WebRequestPump::Shutdown();
        eng::Prefs::Close();
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }

    // Must succeed before either measurement. Result is read last, once the task is known to have
    // finished without a fault.
    bool Open() {
        BootScene::BuildGame();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        Until([&] { return init.IsCompleted(); });
        return init.IsCompleted() && !init.IsFaulted() && init.Result();
    }

    // The playable mod with the most sounds, and the median wall time of loading its set.
    std::pair<int, double> ModLoadMs() {
        ModListTable::Row largest;
        size_t most = 0;
        for (const ModListTable::Row& row : ModListTable::Instance().GetGameTableDatas()) {
            if (row->modID > 10000) continue;
            const size_t sounds = ModTable::Instance().GetModTableDatas(row->modID).size();
            // The strict comparison keeps the first of several equally large mods and passes over
            // one without sounds. If none qualifies, the row stays empty.
            if (sounds > most) {
                most = sounds;
                largest = row;
            }
        }
        if (!largest) return {0, -1};
        std::vector<double> ms;
        for (int i = 0; i < kLoads; ++i) {
            // Lets go of the previous pass's set before the clock starts, so that neither its
            // release nor its reuse counts in the time.
            GameResourceManager::Instance().Release();
            const auto start = Clock::now();
            auto load = GameResourceManager::Instance().InitData(*largest);
            // Completion is checked between ticks, so the measured time includes the frames run
            // while waiting, up to the end of the one that finished the load.
            Until([&] { return load.IsCompleted(); });
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!load.IsCompleted() || load.IsFaulted()) return {largest->modID, -1};
        }
        GameResourceManager::Instance().Release();
        return {largest->modID, Median(ms)};
    }

    // Mean game time of one home-screen frame once every cover has arrived.
    double HomeFrameUs() {
        auto shown = LayerManager::ShowLayer(Layer::MainLayer);
        Until([&] { return shown.IsCompleted(); });
        auto* home = static_cast<MainLayer*>(LayerManager::Find(Layer::MainLayer));
        if (!home || home->songItems().empty()) return -1;
        // A condition that is never true makes this run all 120 frames, two seconds of game time.
        Until([] { return false; }, 120);  // covers and the tag bar's delayed check
        const auto start = Clock::now();
        // The ticks follow one another without sleeping, so the mean holds work and no wait for a
        // display: 400,000 us in total would give 200 us a frame.
        for (int i = 0; i < kHomeFrames; ++i) _engine.Tick(kFrame);
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kHomeFrames;
    }

private:
    // Tests before each tick, so a task already done costs no frame. The default limit is 1200 /
    // 60 = 20 s of game time. It does not report running out, which is why callers check the task
    // again.
    template <class Done>
    void Until(Done done, int frames = 1200) {
        for (int i = 0; i < frames && !done(); ++i) _engine.Tick(kFrame);
    }

    fs::path _dir;
    // Declared ahead of the audio system, which is handed a reference to it while being
    // constructed.
    eng::Engine _engine;
    eng::AudioSystem _audio{_engine, {.offline = true, .record = false, .rate = 48000}};
    TableTexts _tables;
};

}  // namespace

int main() {
    HomeBench bench;
    if (!bench.Open()) {
        std::fprintf(stderr, "bench_home: the built content cannot be opened\n");
        return 1;
    }
    const auto [mod, loadMs] = bench.ModLoadMs();
    const double frameUs = bench.HomeFrameUs();
    // Both measurements report failure as -1, which no real duration can be.
    if (loadMs < 0 || frameUs < 0) {
        std::fprintf(stderr, "bench_home: mod %d or the home screen did not load\n", mod);
        return 1;
    }
    std::printf("mod_load_ms: %.1f\n", loadMs);
    std::printf("mod_load_mod: %d\n", mod);
    std::printf("home_frame_us: %.1f\n", frameUs);
    return 0;
}
