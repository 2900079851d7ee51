/*
 * Brings up the engine, its platform services and the game's registries, loads the tables, the
 * asset catalogue and one mod's assets, then runs the stage frame by frame. Each load reports
 * through a callback or a task, and TickUntil waits for it by ticking the engine. A failed load or
 * script is logged and returns 1 before the main loop starts; a finished run returns 0. With a
 * window, frames are paced and sound goes to a device; headless, they take fixed steps without
 * waiting, and the mix can be recorded.
 */
#include "app/vormel/StageScene.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "app/vormel/BootScene.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/host/JavaBridge.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/platform/sdl_audio/SdlAudioDevice.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/platform/sdl_window/SdlWindow.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/assets/GameResourceManager.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "game/resources/ResourceManager.h"
#include "game/stage/GameLayer.h"
#include "game/stage/StageTypes.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/LayerManager.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMaxHeadlessFrames = 60 * 60 * 10;  // a script that never quits ends after ten minutes

// Asks done before each tick, so a condition that already holds costs no frame, and once more
// after the last, so success on the final tick still counts.
template <class Done>
bool TickUntil(eng::Engine& engine, int maxFrames, Done done) {
    for (int i = 0; i < maxFrames && !done(); ++i) engine.Tick(kStep);
    return done();
}

// Script times count from the moment the stage is up, not from the start of the loading.
eng::InputScript ScriptFromNow(const std::filesystem::path& file, double now) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the script " + file.string());
    std::stringstream text;
    // The wait goes in front of the file's own text: with now at 3.5 the parsed script begins with
    // "wait 3.5", which shifts everything after it.
    text << "wait " << now << "\n" << in.rdbuf();
    return eng::InputScript::Parse(text.str());
}

}  // namespace

int StageScene::Run() {
    // Declared before the engine and the renderer so that it is destroyed after them; the renderer
    // draws through this window's native renderer.
    std::unique_ptr<eng::SdlWindow> window;
    if (!_options.headless) window = eng::SdlWindow::Open("Vormel Stage", eng::Device::screenWidth() / 2, eng::Device::screenHeight() / 2);
    if (window) eng::Device::SetScreenSize(window->width(), window->height());
    eng::Engine engine;
    engine.SetRenderEnabled(window != nullptr);
    // Polling is part of a tick, so web requests also move on during the loading waits.
    engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    eng::JavaBridge::Attach(engine);
    auto audio = std::make_unique<eng::AudioSystem>(engine, !window, !window && !_options.record.empty());
    if (window) {
        // A missing sound device costs only the sound: the run goes on without one.
        try {
            audio->SetDevice(std::make_unique<eng::SdlAudioDevice>(audio->mixer()));
        } catch (const std::exception& e) {
            eng::Log::Warning(std::string("no sound: ") + e.what());
        }
    }
    auto render = window ? eng::RenderSystem::ForWindow(window->nativeRenderer()) : eng::RenderSystem::Headless();
    if (window && render) render->Attach(engine);

    BootScene::Build();
    GameUiTypes::Register();
    StageTypes::Register();
    eng::RegisterAnimTypes();
    TemplateSpriteResolver::Install();
    AnalyticsBoot::AddTo(engine.scene().Find("Global"));
    AdsManager::Install();

    bool tablesRead = false;
    ResourceManager& resources = ResourceManager::Instance();
    // The tables start loading only when the resource init calls back, while the catalogue
    // initialises alongside; the wait below covers both.
    resources.BeginInit([&] { resources.LoadAllConfig([&] { tablesRead = true; }); });
    auto catalogue = eng::AddressableCatalogue::Instance().InitializeAsync();
    // At most 600 steps of 1/60 s, ten seconds of engine time. Result is read only once the wait
    // has succeeded, so the catalogue task is complete by then.
    if (!TickUntil(engine, 600, [&] { return tablesRead && catalogue.IsCompleted(); }) || !catalogue.Result()) {
        eng::Log::Error("stage: the packaged tables or the asset catalogue could not be read");
        return 1;
    }
    LanguagesTable::Instance().InitLanguage();
    // stageMod must be set by the caller; it is dereferenced here without a check.
    const auto row = ModListTable::Instance().GetItem(*_options.stageMod);
    if (!row) {
        eng::Log::Error(fmt::format("stage: the mod list has no mod {0}", *_options.stageMod));
        return 1;
    }
    const auto load = GameResourceManager::Instance().InitData(*row);
    const auto shown = LayerManager::ShowLayer(Layer::GameLayer);
    // Both tasks must complete within 1200 steps, twenty seconds of engine time. The instance
    // check makes sure there is a layer to receive Init.
    if (!TickUntil(engine, 1200, [&] { return load.IsCompleted() && shown.IsCompleted(); }) || load.IsFaulted() ||
        !GameLayer::s_instance) {
        eng::Log::Error(fmt::format("stage: mod {0} or the stage template could not be loaded", row->modID));
        return 1;
    }
    GameLayer::s_instance->Init(*row);
    eng::Log::Info(fmt::format("stage: mod {0} on stage", row->modID));

    std::unique_ptr<eng::InputScriptPlayer> script;
    if (!_options.script.empty()) {
        try {
            script = std::make_unique<eng::InputScriptPlayer>(engine, ScriptFromNow(_options.script, engine.time().unscaledTime));
            script->SetScreenshotHandler([&render](const std::string& file) {
                if (render) render->Screenshot(file);
            });
        } catch (const std::exception& e) {
            eng::Log::Error(e.what());
            return 1;
        }
    }
    int frames = 0;
    double seconds = 0;
    auto stop = [&] {
        if (engine.quitRequested()) return true;
        if (_options.frames && frames >= *_options.frames) return true;
        // The small slack keeps rounding in the summed steps from adding a frame.
        if (_options.seconds && seconds + 1e-9 >= *_options.seconds) return true;
        // A window has no limit of its own here. A headless run with no script, frame count or
        // duration stops before its first frame, and any other ends at the cap at the latest.
        return !window && (frames >= kMaxHeadlessFrames || (!script && !_options.frames && !_options.seconds));
    };
    if (window) window->PaceFrame(0);
    while (!stop()) {
        if (window && !window->PumpEvents()) break;
        // The fixed headless step makes game time depend on the frame count alone, not on the
        // machine's speed.
        const float dt = window ? window->PaceFrame(eng::Time::targetFrameRate()) : kStep;
        engine.Tick(dt);
        if (window) window->Present();
        ++frames;
        seconds += dt;
    }
    if (!_options.screenshot.empty() && render) render->Screenshot(_options.screenshot);
    engine.SendApplicationQuit();
    // The script's screenshot handler refers to render, so the script goes first.
    script.reset();
    render.reset();
    // Written after the quit message, but before the audio system that holds the recording is
    // released.
    if (!window && !_options.record.empty()) {
        std::string error;
        if (audio->WriteRecording(_options.record.string(), &error))
            eng::Log::Info("recorded the mix to " + _options.record.string());
        else
            eng::Log::Error("cannot write " + _options.record.string() + ": " + error);
    }
    audio.reset();
    return 0;
}
