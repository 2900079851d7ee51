#pragma once
#include <filesystem>

#include "app/vormel/Options.h"

namespace eng {
class Engine;
}

// One run of the game: sets up folders, log, settings, preferences and the engine, opens the
// boot scene, runs frames until asked to stop, and quits in order so the player's data is saved.
class GameApp {
public:
    explicit GameApp(Options options) : _options(std::move(options)) {}
    int Run(const std::filesystem::path& exeDir);

private:
    bool SetUp(const std::filesystem::path& exeDir);
    void StartEngine(eng::Engine& engine);
    int RunHeadless();
    int RunWindowed();
    bool ShouldStop(int frames, double seconds) const;

    Options _options;
};
