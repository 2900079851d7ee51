#pragma once
#include <filesystem>
#include <memory>

#include "app/vormel/Options.h"

namespace eng {
class Engine;
class AudioSystem;
class InputScriptPlayer;
class RenderSystem;
class SdlWindow;
}  // namespace eng

// One run of the game: sets up folders, log, settings, preferences and the engine, opens the
// boot scene, runs frames until asked to stop, and quits in order so the player's data is saved.
class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    int Run(const std::filesystem::path& exeDir);

private:
    bool SetUp(const std::filesystem::path& exeDir);
    void StartEngine(eng::Engine& engine);
    void StopEngine(eng::Engine& engine, int frames);
    int RunHeadless();
    int RunWindowed();
    int RunPreview();
    void StartSound();
    // Frames paced to the display until the window closes or a stop option says so; returns their count.
    int RunWindowLoop(eng::Engine& engine, eng::SdlWindow& window);
    template <class Done>
    static bool TickUntil(eng::Engine& engine, int maxFrames, Done done);
    bool ShouldStop(int frames, double seconds) const;

    Options _options;
    std::unique_ptr<eng::AudioSystem> _audio;
    std::unique_ptr<eng::RenderSystem> _render;
    std::unique_ptr<eng::InputScriptPlayer> _script;
};
