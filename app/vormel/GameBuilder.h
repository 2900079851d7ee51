#pragma once
#include <memory>

#include "app/vormel/Options.h"
#include "app/vormel/SceneBuilder.h"

namespace eng {
class InputScriptPlayer;
}

// The whole game from its boot screen, with scripted input when asked; a bare headless run is a
// demo of fixed length, and a headless script that never quits ends at a frame limit.
class GameBuilder : public SceneBuilder {
public:
    explicit GameBuilder(const Options& options);
    ~GameBuilder() override;

    std::string title() const override { return "Vormel Stage"; }
    bool drawsHeadless() const override;
    void Build(AppPlatform& platform) override;
    bool Done(int frames) override;
    bool Finish(AppPlatform& platform, const std::filesystem::path& record) override;
    // Whether the boot screen's steps still run: each waits a frame for the one before, so the
    // boot's frames need not wait for the clock; its bar fills with the time that passed.
    static bool BootWorking();

private:
    void LoadScript(AppPlatform& platform);
    // The boot screen comes with the app, like the scene it sits in: read from the packaged
    // folder, not through the catalogue it is about to choose.
    static bool OpenBootScreen();

    const Options& _options;
    bool _demo = false;
    bool _scriptBounded = false;  // the frame limit ends the run
    std::unique_ptr<eng::InputScriptPlayer> _script;
};
