#pragma once
#include <memory>

#include "app/vormel/Options.h"
#include "app/vormel/SceneBuilder.h"

namespace eng {
class InputScriptPlayer;
}

// The game from its boot scene, with scripted input when asked; a bare headless run is a demo
// of fixed length.
class BootBuilder : public SceneBuilder {
public:
    explicit BootBuilder(const Options& options);
    ~BootBuilder() override;

    std::string title() const override { return "Vormel Stage"; }
    bool drawsHeadless() const override;
    void Build(AppPlatform& platform) override;
    bool Done(int frames) override;
    bool Finish(AppPlatform& platform, const std::filesystem::path& record) override;

private:
    void LoadScript(AppPlatform& platform);

    const Options& _options;
    bool _demo = false;
    std::unique_ptr<eng::InputScriptPlayer> _script;
};
