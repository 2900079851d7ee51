#include "app/vormel/GameApp.h"

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/JavaBridge.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/platform/sdl_audio/SdlAudioDevice.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/platform/sdl_window/SdlWindow.h"
#include "engine/prefs/Prefs.h"
#include "engine/settings/Settings.h"
#include "engine/assets/AddressableCatalogue.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/assets/ModPreview.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "app/vormel/BootScene.h"
#include "app/vormel/StageScene.h"
#include "game/resources/ResourceManager.h"
#include "game/ui/GameUiTypes.h"

namespace {
constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr int kDemoFrames = 600;  // a bare headless run is a 10 s demo
}  // namespace

GameApp::GameApp(Options options) : _options(std::move(options)) {}
GameApp::~GameApp() = default;

bool GameApp::SetUp(const std::filesystem::path& exeDir) {
    const auto dataDir = _options.dataDir.empty() ? eng::Paths::DefaultPersistentDataPath() : _options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    eng::Log::Init(dataDir);
    const auto config = eng::Settings::Find(_options.config, dataDir, exeDir);
    if (!config || !eng::Settings::Load(*config)) {
        eng::Log::Error("no usable settings file (vormel.toml); see --config");
        return false;
    }
    const auto contentRoot = exeDir / ".." / "content";
    const auto streaming = _options.streamingAssets.empty() ? contentRoot / "StreamingAssets" : _options.streamingAssets;
    eng::Paths::Init(dataDir, streaming, contentRoot / "Resources");
    eng::Device::LoadFromSettings();
    eng::DesktopHost::Install();
    eng::Log::Info("vormel " + eng::Device::appVersion() + " starting; data folder " + dataDir.string() + ", settings " +
                   config->string());
    eng::Prefs::Open(dataDir / "prefs.db");
    return eng::Prefs::IsOpen();
}

bool GameApp::ShouldStop(int frames, double seconds) const {
    if (_options.frames && frames >= *_options.frames) return true;
    if (_options.seconds && seconds + 1e-9 >= *_options.seconds) return true;
    return _options.headless && !_options.frames && !_options.seconds && _options.script.empty() && frames >= kDemoFrames;
}

void GameApp::StartEngine(eng::Engine& engine) {
    engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    eng::JavaBridge::Attach(engine);
    GameUiTypes::Register();
    TemplateSpriteResolver::Install();
    BootScene::Build();
    AnalyticsBoot::AddTo(engine.scene().Find("Global"));
    if (!_options.script.empty()) {
        try {
            _script = std::make_unique<eng::InputScriptPlayer>(engine, eng::InputScript::Load(_options.script.string()));
            _script->SetScreenshotHandler([this](const std::string& file) {
                if (_render) _render->Screenshot(file);
            });
        } catch (const std::exception& e) {
            eng::Log::Error(e.what());
        }
    }
}

void GameApp::StopEngine(eng::Engine& engine, int frames) {
    if (!_options.screenshot.empty() && _render) _render->Screenshot(_options.screenshot);
    engine.SendApplicationQuit();
    _script.reset();
    _render.reset();
    if (!_options.record.empty() && _audio) {
        std::string error;
        if (_audio->WriteRecording(_options.record.string(), &error))
            eng::Log::Info("recorded the mix to " + _options.record.string());
        else
            eng::Log::Error("cannot write " + _options.record.string() + ": " + error);
    }
    _audio.reset();
    eng::Log::Info("stopped after " + std::to_string(frames) + " frames");
}

int GameApp::RunHeadless() {
    eng::Engine engine;
    engine.SetRenderEnabled(false);
    _audio = std::make_unique<eng::AudioSystem>(engine, true, !_options.record.empty());
    // Headless frames are drawn only when a screenshot asks for one.
    if (!_options.screenshot.empty() || !_options.script.empty()) _render = eng::RenderSystem::Headless();
    StartEngine(engine);
    int frames = 0;
    double seconds = 0;
    while (!ShouldStop(frames, seconds) && !engine.quitRequested()) {
        engine.Tick(kHeadlessStep);
        ++frames;
        seconds += kHeadlessStep;
    }
    StopEngine(engine, frames);
    return 0;
}

int GameApp::RunWindowed() {
    auto window = eng::SdlWindow::Open("Vormel Stage", eng::Device::screenWidth() / 2, eng::Device::screenHeight() / 2);
    if (!window) {
        eng::Log::Info("falling back to a headless run");
        _options.headless = true;
        return RunHeadless();
    }
    eng::Device::SetScreenSize(window->width(), window->height());
    eng::Engine engine;
    _audio = std::make_unique<eng::AudioSystem>(engine, false, false);
    StartSound();
    _render = eng::RenderSystem::ForWindow(window->nativeRenderer());
    if (_render) _render->Attach(engine);
    StartEngine(engine);
    StopEngine(engine, RunWindowLoop(engine, *window));
    return 0;
}

void GameApp::StartSound() {
    try {
        _audio->SetDevice(std::make_unique<eng::SdlAudioDevice>(_audio->mixer()));
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("no sound: ") + e.what());
    }
}

int GameApp::RunWindowLoop(eng::Engine& engine, eng::SdlWindow& window) {
    int frames = 0;
    double seconds = 0;
    window.PaceFrame(0);
    while (!ShouldStop(frames, seconds) && !engine.quitRequested()) {
        if (!window.PumpEvents()) break;
        const float dt = window.PaceFrame(eng::Time::targetFrameRate());
        engine.Tick(dt);
        window.Present();
        ++frames;
        seconds += dt;
    }
    return frames;
}

template <class Done>
bool GameApp::TickUntil(eng::Engine& engine, int maxFrames, Done done) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine.Tick(kHeadlessStep);
    return done();
}

int GameApp::RunPreview() {
    // In a window the loops go on playing until the window is closed; headless the run ends
    // once the preview has played its loops.
    std::unique_ptr<eng::SdlWindow> window;
    if (!_options.headless) window = eng::SdlWindow::Open("Vormel Stage: mod preview", eng::Device::screenWidth() / 2,
                                                          eng::Device::screenHeight() / 2);
    if (window) eng::Device::SetScreenSize(window->width(), window->height());
    eng::Engine engine;
    engine.SetRenderEnabled(window != nullptr);
    engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    _audio = std::make_unique<eng::AudioSystem>(engine, !window, !_options.record.empty() && !window);
    if (window) StartSound();
    _render = window ? eng::RenderSystem::ForWindow(window->nativeRenderer()) : eng::RenderSystem::Headless();
    if (window && _render) _render->Attach(engine);
    // The preview reads the mod's rows from the packaged tables and its assets from the catalogue.
    bool tablesRead = false;
    ResourceManager& resources = ResourceManager::Instance();
    resources.BeginInit([&] { resources.LoadAllConfig([&] { tablesRead = true; }); });
    auto catalogue = eng::AddressableCatalogue::Instance().InitializeAsync();
    if (!TickUntil(engine, 600, [&] { return tablesRead && catalogue.IsCompleted(); }) || !catalogue.Result()) {
        eng::Log::Error("preview: the packaged tables or the asset catalogue could not be read");
        return 1;
    }
    auto preview = ModPreview::Open(*_options.previewMod);
    if (preview && window) RunWindowLoop(engine, *window);
    if (preview && !window) TickUntil(engine, 3600, [&] { return !preview || preview->finished(); });
    // A preview still playing in a window has not failed.
    const bool ok = preview && (preview->finished() ? preview->succeeded() : window != nullptr);
    if (!_options.screenshot.empty() && _render) _render->Screenshot(_options.screenshot);
    std::string error;
    if (ok && !window && !_options.record.empty() && !preview->WriteRecording(_options.record, &error))
        eng::Log::Error("cannot write " + _options.record.string() + ": " + error);
    _render.reset();
    _audio.reset();
    if (!ok) eng::Log::Error("preview of mod " + std::to_string(*_options.previewMod) + " failed");
    return ok ? 0 : 1;
}

int GameApp::Run(const std::filesystem::path& exeDir) {
    if (!SetUp(exeDir)) return 1;
    const int code = _options.previewMod ? RunPreview()
                     : _options.stageMod ? StageScene(_options).Run()
                     : _options.headless ? RunHeadless()
                                         : RunWindowed();
    AnalyticsBoot::Shutdown();
    eng::WebRequestPump::Shutdown();
    eng::Prefs::Close();
    eng::Log::Shutdown();
    return code;
}
