#pragma once
#include <filesystem>
#include <memory>

#include "app/vormel/Options.h"

class AppPlatform;
class SceneBuilder;

// One run of the game: sets up folders, log, settings, preferences and the platform, builds the
// run's scene, runs frames until asked to stop, and quits in order so the player's data is saved.
class GameApp {
public:
    explicit GameApp(Options options);
    ~GameApp();
    int Run(const std::filesystem::path& exeDir);

private:
    bool SetUp(const std::filesystem::path& exeDir);
    // The exit code: 0 for a run that succeeded, 1 for one that failed, 2 for an unreadable script.
    int RunScene();
    // A script that cannot be read is a usage error: said on stderr, with its line and reason.
    bool ScriptReadable() const;
    bool ShouldStop(int frames, double seconds) const;
    // The --screenshot picture, once what is on screen has its sprites (a bounded wait).
    bool TakeScreenshot();
    void WaitForSprites();

    Options _options;
    // The scene goes before the platform whose engine it hooks into.
    std::unique_ptr<AppPlatform> _platform;
    std::unique_ptr<SceneBuilder> _scene;
};
