#include "app/vormel/AppPlatform.h"

#include <chrono>

#include "engine/device/Device.h"
#include "engine/input/InputScript.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/platform/sdl_audio/SdlAudioDevice.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "engine/platform/sdl_window/SdlWindow.h"
#include "engine/store/Prefs.h"

namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;

// "on" or "off" of a script line, handed to set.
eng::InputScript::CommandHandler OnOff(std::function<void(bool)> set) {
    return [set = std::move(set)](const std::string& words, std::string* error) {
        if (words != "on" && words != "off") {
            *error = "expected on or off";
            return false;
        }
        set(words == "on");
        return true;
    };
}

// The desktop shell's own preferences, apart from the game's keys.
constexpr const char* kWindowWidthKey = "desktop.window_width";
constexpr const char* kWindowHeightKey = "desktop.window_height";

std::optional<eng::PixelSize> KeptWindowSize() {
    if (!eng::Prefs::HasKey(kWindowWidthKey) || !eng::Prefs::HasKey(kWindowHeightKey)) return std::nullopt;
    return eng::PixelSize{eng::Prefs::GetInt(kWindowWidthKey), eng::Prefs::GetInt(kWindowHeightKey)};
}

// Opened before the engine exists, so the engine starts at the screen's size: the window's, or
// the one asked for headless.
std::unique_ptr<eng::SdlWindow> OpenWindow(const PlatformOptions& options) {
    std::unique_ptr<eng::SdlWindow> window;
    if (!options.headless) {
        const eng::PixelSize design{eng::Device::screenWidth(), eng::Device::screenHeight()};
        window = eng::SdlWindow::Open(options.title, design, options.size ? options.size : KeptWindowSize());
        if (!window) eng::Log::Info("falling back to a headless run");
    }
    if (!window) {
        if (options.size) eng::Device::SetScreenSize(options.size->width, options.size->height);
        return nullptr;
    }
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
    if (!_window && !options.realtime)
        _engine.SetClock(std::make_unique<eng::FrameClock>(eng::SystemClock().Now(), _engine.time()));
    _engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    if (_window) {
        StartSound();
        _render = eng::RenderSystem::ForWindow(_window->nativeRenderer());
        if (_render) _render->Attach(_engine);
    } else if (options.drawHeadless) {
        _render = eng::RenderSystem::Headless();
    }
    if (_window)
        _window->SetChangeListener([this](eng::SdlWindow::Change change) {
            using Change = eng::SdlWindow::Change;
            if (change == Change::FocusGained || change == Change::FocusLost)
                SetApplicationFocused(change == Change::FocusGained);
            if (change == Change::Minimized || change == Change::Restored)
                SetApplicationPaused(change == Change::Minimized);
            // A frame left unpresented is only safe while the window keeps showing the last one.
            if (change != Change::FocusLost && change != Change::Minimized && _render) _render->Redraw();
        });
    eng::InputScript::RegisterCommand("focus", OnOff([this](bool on) { SetApplicationFocused(on); }));
    eng::InputScript::RegisterCommand("pause", OnOff([this](bool on) { SetApplicationPaused(on); }));
}

AppPlatform::~AppPlatform() {
    if (_window && eng::Prefs::IsOpen()) {
        eng::Prefs::SetInt(kWindowWidthKey, _window->normalSize().width);
        eng::Prefs::SetInt(kWindowHeightKey, _window->normalSize().height);
    }
    eng::InputScript::UnregisterCommand("focus");
    eng::InputScript::UnregisterCommand("pause");
}

void AppPlatform::SetApplicationPaused(bool paused) {
    // Repeats are dropped, so minimising the window and then scripting "pause on" notifies the
    // engine once.
    if (paused == _paused) return;
    _paused = paused;
    eng::Log::Info(paused ? "application paused" : "application resumed");
    _audio.SetDevicePaused(paused);
    _engine.SendApplicationPause(paused);
}

void AppPlatform::SetApplicationFocused(bool focused) {
    if (focused == _focused) return;
    _focused = focused;
    eng::Log::Info(focused ? "application focused" : "application lost focus");
    _engine.SendApplicationFocus(focused);
}

// Finding a sound card (sound servers first, then ALSA) can take a tenth of a second: the window
// shows its first frames meanwhile, and the mixer's clock stands still until the card pulls.
void AppPlatform::StartSound() {
    _opening = eng::SdlAudioDevice::OpenInBackground(_audio.mixer());
}

// Not while paused: the card would start pulling in the background.
void AppPlatform::AdoptSound() {
    if (!_opening.valid() || _paused || _opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    try {
        _audio.SetDevice(_opening.get());
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("no sound: ") + e.what());
        _audio.RenderWithoutDevice();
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
        AdoptSound();
        _engine.Tick(*dt);
        if (_window && (!_render || _render->frameDrawn())) _window->Present();
        ++frames;
        seconds += *dt;
    }
    return frames;
}

bool AppPlatform::WriteRecording(const std::filesystem::path& record) {
    if (record.empty() || !_recording) return true;
    std::string error;
    if (!_audio.WriteRecording(record.string(), &error)) {
        eng::Log::Error("cannot write " + record.string() + ": " + error);
        return false;
    }
    eng::Log::Info("recorded the mix to " + record.string());
    return true;
}

std::optional<float> AppPlatform::NextStep() {
    // In the background a few frames a second keep the window answering, and no time passes.
    constexpr int kBackgroundFrameRate = 10;
    // Hurried, a frame still takes a millisecond: one that draws nothing new is no spin.
    constexpr int kHurriedFrameRate = 1000;
    if (_window) {
        if (!_window->PumpEvents()) return std::nullopt;
        const int fps = _paused                  ? kBackgroundFrameRate
                        : _hurried && _hurried() ? kHurriedFrameRate
                                                 : eng::Time::targetFrameRate();
        const float dt = _window->PaceFrame(fps);
        return _paused ? 0.0f : dt;
    }
    if (_paused) return 0.0f;
    // Fixed steps run as fast as they can, except when game time must be real time: on request,
    // and while requests are in flight, since download stall timers count game time.
    if (_realtime || !eng::WebRequestPump::Idle()) return _pacer.Wait(kHeadlessStep);
    _pacer.Restart();
    return kHeadlessStep;
}
