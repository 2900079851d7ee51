/*
 * Starts the whole game at its boot screen and decides when a headless run without limits ends.
 * Build installs the services, boots the persistent scene, puts the boot screen on its main canvas
 * and then attaches the script, if any. It also sorts the run into a demo, a bounded script or
 * neither, which Done reads before each frame. Finish drops the script player while the engine is
 * still there and then writes the mix.
 */
#include "app/vormel/GameBuilder.h"

#include "app/vormel/AppPlatform.h"
#include "app/vormel/BootScene.h"
#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/host/JavaBridge.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/template/Template.h"
#include "game/ads/AdTypes.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "game/screens/LoadLayer.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/SoundSettings.h"
#include "game/stage/StageTypes.h"
#include "game/ui/GameUiTypes.h"

namespace {
constexpr int kDemoFrames = 600;  // a bare headless run is a 10 s demo
// A headless script that never quits ends after ten minutes.
constexpr int kMaxScriptFrames = 60 * 60 * 10;
constexpr const char* kBootScreen = "aa/LocalUI/Prefabs/Layers/LoadLayer.prefab.json";
}  // namespace

GameBuilder::GameBuilder(const Options& options) : _options(options) {}
GameBuilder::~GameBuilder() = default;

// A script counts as well as --screenshot, because its own screenshot lines need a renderer.
bool GameBuilder::drawsHeadless() const { return !_options.screenshot.empty() || !_options.script.empty(); }

void GameBuilder::Build(AppPlatform& platform) {
    eng::Engine& engine = platform.engine();
    // The player's level before anything is heard, whichever screen comes first.
    SoundSettings::Apply();
    eng::JavaBridge::Attach(engine);
    TemplateSpriteResolver::Install();
    AdsManager::Install();
    // Creates "Global" and "Canvas/SafeArea", which the next two steps look up by name.
    BootScene::BuildGame();
    AnalyticsBoot::AddTo(engine.scene().Find("Global"));
    OpenBootScreen();
    // The test stays in place for the whole run; once the boot is over it answers false and the
    // frames keep to the target rate.
    platform.HurryWhile(&GameBuilder::BootWorking);
    if (!_options.script.empty()) LoadScript(platform);
    // Only a headless run without --frames and --seconds needs a limit of its own: 600 frames
    // without a script, 36000 with one.
    const bool unbounded = !platform.windowed() && !_options.frames && !_options.seconds;
    _demo = unbounded && _options.script.empty();
    _scriptBounded = unbounded && !_options.script.empty();
}

void GameBuilder::LoadScript(AppPlatform& platform) {
    try {
        _script = std::make_unique<eng::InputScriptPlayer>(platform.engine(),
                                                           eng::InputScript::Load(_options.script.string()));
        // The handler holds the platform by reference, which works because Finish destroys the
        // player before the platform goes.
        _script->SetScreenshotHandler([&platform](const std::string& file) {
            if (platform.render()) platform.render()->Screenshot(file);
        });
    } catch (const std::exception& e) {
        eng::Log::Error(e.what());
    }
}

bool GameBuilder::BootWorking() {
    const LoadLayer* boot = LoadLayer::s_instance;
    // No boot layer, a layer no longer updating, a full bar and a failed boot each end the hurry,
    // so an error screen does not run at full speed.
    return boot && boot->isUpdate && boot->curProgress < 100 && !boot->bootFailed();
}

bool GameBuilder::OpenBootScreen() {
    const auto file = eng::Paths::streamingAssetsPath() / kBootScreen;
    try {
        const auto prefab = eng::Template::LoadFile(file);
        eng::Instantiate(*prefab, eng::Engine::Current().scene().Find("Canvas/SafeArea"));
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error("the boot screen could not be read: " + std::string(e.what()));
        return false;
    }
}

bool GameBuilder::Done(int frames) {
    if (_demo) return frames >= kDemoFrames;
    // In a window or with a limit given this stays false, and the end comes from ShouldStop or the
    // platform.
    if (!_scriptBounded || frames < kMaxScriptFrames) return false;
    eng::Log::Warning("the script did not quit; the headless run ends at its limit of " +
                      std::to_string(kMaxScriptFrames) + " frames");
    return true;
}

bool GameBuilder::Finish(AppPlatform& platform, const std::filesystem::path& record) {
    _script.reset();
    return platform.WriteRecording(record);
}
