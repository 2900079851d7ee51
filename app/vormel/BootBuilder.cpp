/*
 * Builds the boot scene on the platform's engine and, when a script is given, replays its input
 * there. Build registers the UI types before making the scene, then hangs analytics on its
 * "Global" object. Done is asked before each frame and ends only a demo, while Finish drops the
 * script player and writes the mix.
 */
#include "app/vormel/BootBuilder.h"

#include "app/vormel/AppPlatform.h"
#include "engine/host/JavaBridge.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "app/vormel/BootScene.h"
#include "game/ui/GameUiTypes.h"

namespace {
constexpr int kDemoFrames = 600;  // a bare headless run is a 10 s demo
}  // namespace

BootBuilder::BootBuilder(const Options& options) : _options(options) {}
BootBuilder::~BootBuilder() = default;

// A script may ask for screenshots, so it needs a renderer just as --screenshot does.
bool BootBuilder::drawsHeadless() const { return !_options.screenshot.empty() || !_options.script.empty(); }

void BootBuilder::Build(AppPlatform& platform) {
    eng::Engine& engine = platform.engine();
    eng::JavaBridge::Attach(engine);
    GameUiTypes::Register();
    TemplateSpriteResolver::Install();
    BootScene::Build();
    AnalyticsBoot::AddTo(engine.scene().Find("Global"));
    if (!_options.script.empty()) LoadScript(platform);
    // A window, a limit or a script turns the demo off, and Done then never ends the run itself.
    _demo = !platform.windowed() && !_options.frames && !_options.seconds && _options.script.empty();
}

void BootBuilder::LoadScript(AppPlatform& platform) {
    try {
        _script = std::make_unique<eng::InputScriptPlayer>(platform.engine(), eng::InputScript::Load(_options.script.string()));
        _script->SetScreenshotHandler([&platform](const std::string& file) {
            if (platform.render()) platform.render()->Screenshot(file);
        });
    } catch (const std::exception& e) {
        eng::Log::Error(e.what());
    }
}

bool BootBuilder::Done(int frames) { return _demo && frames >= kDemoFrames; }

bool BootBuilder::Finish(AppPlatform& platform, const std::filesystem::path& record) {
    // The player was built on the platform's engine, so it goes while that engine still exists.
    _script.reset();
    if (record.empty() || !platform.recording()) return true;
    std::string error;
    if (!platform.audio().WriteRecording(record.string(), &error)) {
        eng::Log::Error("cannot write " + record.string() + ": " + error);
        return false;
    }
    eng::Log::Info("recorded the mix to " + record.string());
    return true;
}
