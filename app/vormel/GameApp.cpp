/*
 * Takes one run from set-up to exit code. SetUp brings up the log, settings, paths, device, hosts
 * and preferences in that order, and a missing settings file or closed preferences end the run
 * with code 1. RunScene picks a scene builder, makes a platform to suit it and passes ShouldStop
 * to the platform's frame loop. Afterwards the picture is taken, the engine is told to quit and
 * the builder writes its results. Scene and platform are both gone before Run shuts down the
 * services beneath them.
 */
#include "app/vormel/GameApp.h"

#include <iostream>

#include "app/vormel/AppPlatform.h"
#include "app/vormel/GameBuilder.h"
#include "app/vormel/PreviewBuilder.h"
#include "app/vormel/StageBuilder.h"
#include "engine/adhost/DesktopAdHost.h"
#include "engine/device/Device.h"
#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/input/InputScript.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "engine/ui/VisibleSprites.h"
#include "game/ads/AdHideWatchdog.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/core/ContentTimeouts.h"

namespace {
constexpr float kSpriteWaitStep = 1.0f / 60.0f;
}  // namespace

GameApp::GameApp(Options options) : _options(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::SetUp(const std::filesystem::path& exeDir) {
    const auto dataDir = _options.dataDir.empty() ? eng::Paths::DefaultPersistentDataPath() : _options.dataDir;
    // With an error_code a failure does not throw here; SetUp's result rests on the preferences
    // opening in this folder.
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    // The log comes before the settings so that a settings file that cannot be used is reported in
    // it.
    eng::Log::Init(dataDir);
    const auto config = eng::Settings::Find(_options.config, dataDir, exeDir);
    if (!config || !eng::Settings::Load(*config)) {
        eng::Log::Error("no usable settings file (vormel.toml); see --config");
        return false;
    }
    AdHideWatchdog::CheckSetting();
    ContentTimeouts::CheckSettings();
    eng::Settings::WarnMissingSections({"app", "content", "links", "analytics", "host"});
    eng::Settings::KeepOnlyWebAddresses(
        {"content.server_url", "content.cdn_url", "links.country_lookup", "links.install_country_list"});
    // --streaming replaces only the StreamingAssets folder; Resources still come from the content
    // root.
    const auto contentRoot = eng::Paths::DefaultContentPath(exeDir);
    const auto streaming =
        _options.streamingAssets.empty() ? contentRoot / "StreamingAssets" : _options.streamingAssets;
    eng::Paths::Init(dataDir, streaming, contentRoot / "Resources");
    eng::Device::LoadFromSettings();
    eng::DesktopHost::Install();
    eng::DesktopAdHost::Install();
    eng::InputScript::RegisterCommand("ads", &eng::DesktopAdHost::Command);
    // "focus on|off" and "pause on|off" are the platform's (AppPlatform).
    eng::Log::Notice("vormel " + eng::Device::appVersion() + " starting; data folder " + dataDir.string() +
                     ", settings " + config->string());
    eng::Prefs::Open(dataDir / "prefs.db");
    return eng::Prefs::IsOpen();
}

bool GameApp::ShouldStop(int frames, double seconds) const {
    // Whichever limit is reached first ends the run, and the scene is asked only when neither has.
    // With --frames 0 the test 0 >= 0 holds before the first frame.
    if (_options.frames && frames >= *_options.frames) return true;
    // The tolerance keeps rounding in the summed frame times from costing one more frame: with
    // --seconds 1, a sum of 0.9999999999 already stops.
    if (_options.seconds && seconds + 1e-9 >= *_options.seconds) return true;
    return _scene->Done(frames);
}

int GameApp::RunScene() {
    // A preview wins over a stage or song given with it. The builder is made before the platform,
    // whose title and headless renderer depend on it.
    if (_options.previewMod) _scene = std::make_unique<PreviewBuilder>(*_options.previewMod);
    else if (_options.stageMod || _options.song) _scene = std::make_unique<StageBuilder>(_options);
    else _scene = std::make_unique<GameBuilder>(_options);
    _platform = std::make_unique<AppPlatform>(PlatformOptions{.headless = _options.headless,
                                                              .realtime = _options.realtime,
                                                              .record = !_options.record.empty(),
                                                              .drawHeadless = _scene->drawsHeadless(),
                                                              .size = _options.size,
                                                              .title = _scene->title()});
    if (!ScriptReadable()) {
        _scene.reset();
        _platform.reset();
        return 2;
    }
    if (!_options.record.empty() && _platform->windowed())
        eng::Log::Warning("--record keeps the mix of headless runs only; nothing is recorded");
    _scene->Build(*_platform);
    const int frames = _platform->Run([this](int n, double seconds) { return ShouldStop(n, seconds); });
    // Taken while the scene is still up, before the engine is told to quit.
    bool ok = TakeScreenshot();
    _platform->engine().SendApplicationQuit();
    // Finish stands left of && so that it runs even when the screenshot failed; a recording is
    // still written then.
    ok = _scene->Finish(*_platform, _options.record) && ok;
    eng::Log::Info("stopped after " + std::to_string(frames) + " frames");
    _scene.reset();
    _platform.reset();
    return ok ? 0 : 1;
}

// Parsed once the platform has registered its own script words, before the scene is built.
bool GameApp::ScriptReadable() const {
    if (_options.script.empty()) return true;
    try {
        // Parsed only to find errors, which arrive as exceptions. The result is dropped, and the
        // builder reads the file again for its own player.
        eng::InputScript::Load(_options.script.string());
        return true;
    } catch (const std::exception& e) {
        std::cerr << "vormel: " << e.what() << "\n";
        return false;
    }
}

bool GameApp::TakeScreenshot() {
    if (_options.screenshot.empty()) return true;
    eng::RenderSystem* render = _platform->render();
    // A picture that was asked for but cannot be drawn fails the run, which then exits with 1.
    if (!render) return false;
    WaitForSprites();
    return render->Screenshot(_options.screenshot);
}

// Images first drawn for the picture ask for their sprites now; a few more frames bring them, as
// they would have come to a player's screen.
void GameApp::WaitForSprites() {
    eng::Engine& engine = _platform->engine();
    // The engine is ticked directly, outside the platform's loop, so ShouldStop is not asked and
    // these frames do not count towards --frames.
    const double until = engine.time().unscaledTime + eng::VisibleSprites::WaitSeconds;
    while (eng::VisibleSprites::Missing() > 0 && engine.time().unscaledTime < until) engine.Tick(kSpriteWaitStep);
}

int GameApp::Run(const std::filesystem::path& exeDir) {
    if (!SetUp(exeDir)) return 1;
    const int code = RunScene();
    // The log closes last, so the steps before it can still write there, and the preferences stay
    // open until analytics and web requests have shut down.
    AnalyticsBoot::Shutdown();
    eng::WebRequestPump::Shutdown();
    eng::Prefs::Close();
    eng::Log::Shutdown();
    return code;
}
