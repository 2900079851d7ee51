#include "app/vormel/AppPlatform.h"

#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/platform/sdl_audio/SdlAudioDevice.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/platform/sdl_window/SdlWindow.h"

namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;

// Opened before the engine exists, so the engine starts at the window's size.
std::unique_ptr<eng::SdlWindow> OpenWindow(const PlatformOptions& options) {
    if (options.headless) return nullptr;
    auto window = eng::SdlWindow::Open(options.title, eng::Device::screenWidth() / 2, eng::Device::screenHeight() / 2);
    if (!window) {
        eng::Log::Info("falling back to a headless run");
        return nullptr;
    }
    eng::Device::SetScreenSize(window->width(), window->height());
    // Headless runs only record the links they would open.
    eng::Device::SetOpensLinks(true);
    return window;
}

}  // namespace

AppPlatform::AppPlatform(const PlatformOptions& options)
    : _window(OpenWindow(options)),
      _recording(!_window && options.record),
      _audio(_engine, {.offline = !_window, .record = _recording}),
      _realtime(options.realtime) {
    _engine.SetRenderEnabled(_window != nullptr);
    _engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    if (_window) {
        StartSound();
        _render = eng::RenderSystem::ForWindow(_window->nativeRenderer());
        if (_render) _render->Attach(_engine);
    } else if (options.drawHeadless) {
        _render = eng::RenderSystem::Headless();
    }
}

AppPlatform::~AppPlatform() = default;

void AppPlatform::StartSound() {
    try {
        _audio.SetDevice(std::make_unique<eng::SdlAudioDevice>(_audio.mixer()));
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("no sound: ") + e.what());
    }
}

int AppPlatform::Run(const std::function<bool(int frames, double seconds)>& stop) {
    int frames = 0;
    double seconds = 0;
    if (_window) _window->PaceFrame(0);
    _pacer.Restart();
    while (!stop(frames, seconds) && !_engine.quitRequested()) {
        const std::optional<float> dt = NextStep();
        if (!dt) break;
        _engine.Tick(*dt);
        if (_window) _window->Present();
        ++frames;
        seconds += *dt;
    }
    return frames;
}

std::optional<float> AppPlatform::NextStep() {
    if (_window) {
        if (!_window->PumpEvents()) return std::nullopt;
        return _window->PaceFrame(eng::Time::targetFrameRate());
    }
    // Fixed steps run as fast as they can, except when game time must be real time: on request,
    // and while requests are in flight, since download stall timers count game time.
    if (_realtime || !eng::WebRequestPump::Idle()) return _pacer.Wait(kHeadlessStep);
    _pacer.Restart();
    return kHeadlessStep;
}
