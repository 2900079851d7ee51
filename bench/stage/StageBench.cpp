// The real stage on the built demo content: mod 1's layer template, its decoded loops on eight
// slots and twelve icons, rendered offline under frames that jitter and drop as a busy phone's do.
// Measures what the game spends per frame and how exactly the loops stay on their sample grid.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include <unistd.h>

#include "app/vormel/BootScene.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/store/Prefs.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/stage/GameLayer.h"
#include "game/stage/ModItem.h"
#include "game/stage/ModPlayerItem.h"
#include "game/tables/ModListTable.h"
#include "game/ui/LayerManager.h"
#include "tests/support/TableTexts.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;
constexpr int kSlots = 8;
constexpr int kBoundaries = 200;
constexpr float kFrame = 1.0f / 60;
constexpr float kJitter = 0.002f;
constexpr double kDropShare = 0.03;  // one frame in about thirty takes two
constexpr int64_t kSeamHalf = 512;   // samples kept on each side of a boundary

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The mod's sound table with two more icons, reusing its first two sounds: twelve in the palette.
std::string TwelveSounds() {
    std::istringstream table(ReadText(fs::path(VORMEL_SOURCE_DIR) / "content/tables/modTable_1.txt"));
    std::string out, line;
    std::vector<std::string> rows;
    std::getline(table, line);
    out = line + "\n";
    while (std::getline(table, line))
        if (!line.empty()) rows.push_back(line);
    for (const std::string& row : rows) out += row + "\n";
    for (int extra = 0; extra < 2; ++extra) {
        const std::string& row = rows[static_cast<size_t>(extra)];
        out += std::to_string(rows.size() + static_cast<size_t>(extra) + 1) + row.substr(row.find('\t')) + "\n";
    }
    return out;
}

// Where a voice of the stage belongs at mixer sample t: loops restart on every boundary, a clip
// longer than a loop alternates its halves, beginning with the first at the boundary it joined.
struct Part {
    std::shared_ptr<eng::AudioClip> clip;
    eng::AudioSource* source = nullptr;
    int64_t joined = -1;
    bool halves = false;
};

int64_t GridPosition(const Part& part, int64_t t, int64_t s0, int64_t loop) {
    const int64_t boundary = s0 + (t - s0) / loop * loop;
    const int64_t half = part.halves && ((boundary - part.joined) / loop) % 2 == 1 ? loop : 0;
    return (half + t - boundary) % part.clip->samples();
}

struct Figures {
    std::vector<double> frameMicros;
    int64_t worstOffset = 0;
    int64_t worstLate = 0;
    float worstSeam = 0;
    int boundaries = 0;
};

class StageBench {
public:
    StageBench() : _dir(fs::temp_directory_path() / ("vormel-bench-stage-" + std::to_string(::getpid()))) {
        fs::create_directories(_dir);
        eng::Paths::Init(_dir / "data", fs::path(VORMEL_BINARY_DIR) / "content" / "StreamingAssets",
                         _dir / "resources");
        eng::Prefs::Open(_dir / "prefs.db");
        const fs::path tables = fs::path(VORMEL_SOURCE_DIR) / "content/tables";
        _tables.Set("modMain", ReadText(tables / "modMain.txt"));
        _tables.Set("modTable_1", TwelveSounds());
        _tables.Set("Languages", ReadText(tables / "Languages.txt"));
    }
    ~StageBench() {
        eng::Prefs::Close();
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }

    bool Open() {
        BootScene::BuildGame();
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        Until([&] { return init.IsCompleted(); });
        const auto row = ModListTable::Instance().GetItem(1);
        if (!row) return false;
        auto load = GameResourceManager::Instance().InitData(*row);
        auto shown = LayerManager::ShowLayer(Layer::GameLayer);
        Until([&] { return load.IsCompleted() && shown.IsCompleted(); });
        _stage = GameLayer::s_instance;
        if (!_stage || load.IsFaulted()) return false;
        _stage->Init(*row);
        return static_cast<int>(_stage->gamePlayerItems().size()) >= kSlots && _stage->gameItems().size() >= 12;
    }

    // Drops icon k on slot k, one after another, until all eight sound.
    bool PlaceEight() {
        for (int k = 0; k < kSlots; ++k) {
            ModPlayerItem* slot = _stage->gamePlayerItems().at(k);
            ModItem* item = _stage->gameItems().at(k);
            _stage->ItemBeginDrag(item);
            _stage->ItemDrag(item, (slot->minX() + slot->maxX()) / 2, (slot->minY() + slot->maxY()) / 2);
            _stage->ItemEndDrag(item);
            Frames(30);
        }
        const int64_t loop = _stage->clock().loopSamples();
        for (int k = 0; k < kSlots; ++k) {
            ModPlayerItem* slot = _stage->gamePlayerItems().at(k);
            Part part;
            for (int frame = 0; frame < 2000 && (slot->GetData().IsMute || slot->isAniPlaying()); ++frame) Frames(1);
            if (slot->GetData().IsMute) return false;
            part.source = slot->audioSource.get();
            part.clip = part.source->clip();
            part.joined = k == 0 ? _stage->clock().origin() : _stage->committedBoundary();
            part.halves = part.clip->samples() > loop + kRate / 2;
            _parts.push_back(part);
        }
        return true;
    }

    Figures Run() {
        Figures f;
        std::mt19937 random{20240611u};
        std::uniform_real_distribution<float> jitter(-kJitter, kJitter);
        std::bernoulli_distribution drop(kDropShare);
        const int64_t s0 = _stage->clock().origin();
        const int64_t loop = _stage->clock().loopSamples();
        const int64_t start = _stage->committedBoundary();
        const int64_t end = start + kBoundaries * loop;
        int64_t nextBoundary = start + loop;
        int64_t seamAt = -1;
        Reference(_audio.mixer().sampleClock(), -1, s0, loop);
        while (_audio.mixer().sampleClock() < end) {
            const float dt = (drop(random) ? 2 * kFrame : kFrame) + jitter(random);
            const auto before = Clock::now();
            _engine.Tick(dt);
            f.frameMicros.push_back(std::chrono::duration<double, std::micro>(_gameDone - before).count());

            const int64_t now = _audio.mixer().sampleClock();
            Reference(now, seamAt, s0, loop);
            if (seamAt < 0 && _stage->committedBoundary() > now + kSeamHalf &&
                _audio.StartCapture(_stage->committedBoundary() - kSeamHalf, 2 * kSeamHalf))
                seamAt = _stage->committedBoundary();
            if (seamAt >= 0 && _audio.captureFinished()) {
                f.worstSeam = std::max(f.worstSeam, SeamError());
                seamAt = -1;
            }
            if (now >= nextBoundary) {
                Offsets(now, s0, loop, f);
                ++f.boundaries;
                while (nextBoundary <= now) nextBoundary += loop;
            }
        }
        f.worstLate = std::max<int64_t>(f.worstLate, _audio.mixer().worstLateness());
        return f;
    }

private:
    template <class Done>
    void Until(Done done) {
        for (int i = 0; i < 1200 && !done(); ++i) _engine.Tick(kFrame);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) _engine.Tick(kFrame);
    }

    // Each voice's distance from its place on the grid, just after the mixer rendered `now`.
    void Offsets(int64_t now, int64_t s0, int64_t loop, Figures& f) const {
        int64_t low = 0, high = 0;
        for (size_t i = 0; i < _parts.size(); ++i) {
            const int64_t length = _parts[i].clip->samples();
            int64_t off =
                ((_parts[i].source->timeSamples() - GridPosition(_parts[i], now, s0, loop)) % length + length) % length;
            if (off > length / 2) off -= length;
            low = i == 0 ? off : std::min(low, off);
            high = i == 0 ? off : std::max(high, off);
        }
        f.worstOffset = std::max(f.worstOffset, high - low);
        f.worstLate = std::max(f.worstLate, -low);
    }

    // The seamless mix up to sample `to`: the clips laid end to end on the grid from the boundary
    // each joined at, through a limiter of its own as the mixer's output goes through one. Keeps
    // the samples around the boundary `seam`.
    void Reference(int64_t to, int64_t seam, int64_t s0, int64_t loop) {
        const int64_t from = _refClock;
        if (to <= from) return;
        std::vector<float> block(static_cast<size_t>(2 * (to - from)), 0.0f);
        for (int64_t t = from; t < to; ++t) {
            const size_t at = static_cast<size_t>(2 * (t - from));
            for (const Part& part : _parts) {
                if (t < part.joined) continue;
                const int64_t p = GridPosition(part, t, s0, loop);
                block[at] += part.clip->data()[2 * p];
                block[at + 1] += part.clip->data()[2 * p + 1];
            }
        }
        _refLimiter.Process(block.data(), static_cast<int>(to - from));
        if (seam >= 0) {
            // The limiter's output lags by its latency; the capture counts the samples as mixed.
            const int64_t lag = _refLimiter.latency();
            if (_refWindow.empty()) _refWindow.assign(static_cast<size_t>(4 * kSeamHalf), 0.0f);
            for (int64_t t = std::max(from - lag, seam - kSeamHalf); t < std::min(to - lag, seam + kSeamHalf); ++t)
                for (int64_t c = 0; c < 2; ++c)
                    _refWindow[static_cast<size_t>(2 * (t - seam + kSeamHalf) + c)] =
                        block[static_cast<size_t>(2 * (t + lag - from) + c)];
        }
        _refClock = to;
    }

    // The captured mix around a boundary against the seamless one.
    float SeamError() {
        const std::vector<float> mix = _audio.mixer().capture().Take();
        float worst = 0;
        for (size_t i = 0; i < mix.size() && i < _refWindow.size(); ++i)
            worst = std::max(worst, std::abs(mix[i] - _refWindow[i]));
        _refWindow.clear();
        return worst;
    }

    fs::path _dir;
    eng::Engine _engine;
    // Before the audio system's own: the stage's work of a frame ends where its sound is handed over.
    int _timing = _engine.AddFrameHook(eng::FramePhase::AudioCommit, [this] { _gameDone = Clock::now(); });
    eng::AudioSystem _audio{_engine, {.offline = true, .record = false, .rate = kRate}};
    TableTexts _tables;
    GameLayer* _stage = nullptr;
    std::vector<Part> _parts;
    Clock::time_point _gameDone;
    eng::MasterLimiter _refLimiter{kRate};
    int64_t _refClock = 0;
    std::vector<float> _refWindow;
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(share * static_cast<double>(values.size() - 1))];
}

}  // namespace

int main() {
    if (!fs::exists(fs::path(VORMEL_BINARY_DIR) / "content/StreamingAssets/aa/catalog.json")) {
        std::fprintf(stderr, "bench_stage: no built content; run make build first\n");
        return 1;
    }
    GameData::ResetForTests();
    StageBench bench;
    if (!bench.Open() || !bench.PlaceEight()) {
        std::fprintf(stderr, "bench_stage: the stage of mod 1 did not open with eight sounds\n");
        return 1;
    }
    const Figures f = bench.Run();
    // Targets: a frame under 200 us; no offset or lateness at all; seams below one 16-bit step
    // (3.1e-05), the noise the decoded clips carry anyway.
    std::printf("stage_frame_us: %.1f\n", Percentile(f.frameMicros, 0.5));
    std::printf("stage_frame_us_p99: %.1f\n", Percentile(f.frameMicros, 0.99));
    std::printf("boundary_offset_samples: %lld\n", static_cast<long long>(f.worstOffset));
    std::printf("boundary_late_samples: %lld\n", static_cast<long long>(f.worstLate));
    std::printf("seam_error: %.2e\n", static_cast<double>(f.worstSeam));
    std::printf("stage_boundaries: %d\n", f.boundaries);
    return 0;
}
