// Main-thread cost of tracking one product-analytics event with five properties, once the service
// has started. The developer log is filtered out as in a shipped build, so the figure is the
// tracking itself and not the console.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameLog.h"

namespace {

constexpr int kEvents = 10'000;
constexpr int kRounds = 7;

double RoundMicroseconds(const AnalyticProperties& properties) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kEvents; ++i) AnalyticDataHelper::Track("leave_mod", properties);
    const auto end = std::chrono::steady_clock::now();
    eng::AnalyticsServices::Flush();  // the writer's disk time is not the frame's
    return std::chrono::duration<double, std::micro>(end - start).count() / kEvents;
}

}  // namespace

int main() {
    const auto dir = std::filesystem::temp_directory_path() / ("vormel-bench-analytics-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    eng::Settings::LoadFromString("[analytics]\nappId = \"00112233445566778899aabbccddeeff\"\n");
    eng::Prefs::Open(dir / "prefs.db");
    eng::AnalyticsServices::InstallDesktop(dir);
    GameLog::DebugLevel = EDebugLevel::Info;
    double median = 0;
    {
        eng::Engine engine;
        engine.SetRenderEnabled(false);
        eng::GameObject::Create("Analytics")->AddComponent<AnalyticDataHelper>();
        engine.Tick(1.0f / 60);

        const AnalyticProperties properties{{"mod_id", 12},
                                            {"duration", 42.5f},
                                            {"apply_times", 3},
                                            {"tab_theme", "Rock"},
                                            {"ad_type", AdType::swapmod}};
        std::vector<double> rounds;
        for (int r = 0; r < kRounds; ++r) rounds.push_back(RoundMicroseconds(properties));
        std::sort(rounds.begin(), rounds.end());
        median = rounds[rounds.size() / 2];
    }
    eng::AnalyticsServices::Shutdown();
    eng::Prefs::Close();
    std::filesystem::remove_all(dir);
    std::printf("track_main_thread_us: %.3f\n", median);
    return 0;
}
