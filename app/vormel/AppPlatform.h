#pragma once
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "app/vormel/WallClockPacer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/sdl_window/WindowFit.h"

namespace eng {
class RenderSystem;
class SdlWindow;
}  // namespace eng

struct PlatformOptions {
    bool headless = false;
    bool realtime = false;      // headless frames follow the wall clock
    bool record = false;        // headless runs keep the mix
    bool drawHeadless = false;  // a software renderer, for screenshots and laid-out text
    // Headless, the screen's size (else the settings'); in a window, the size it opens at.
    std::optional<eng::PixelSize> size{};
    std::string title;
};

// Where one run's frames come from, chosen once: a window with a sound card, or headless with
// sound rendered offline (as in a window where no sound card opens). The members are declared so
// that everything hooked into the engine goes before it, and the window after it, on every path.
// A window opens at the size it had when the last run closed (kept in the preferences, which must
// be open by then to keep it).
class AppPlatform {
public:
    explicit AppPlatform(const PlatformOptions& options);
    ~AppPlatform();
    AppPlatform(const AppPlatform&) = delete;
    AppPlatform& operator=(const AppPlatform&) = delete;

    bool windowed() const { return _window != nullptr; }
    bool recording() const { return _recording; }
    eng::Engine& engine() { return _engine; }
    eng::AudioSystem& audio() { return _audio; }
    // Null headless unless asked for, or when SDL cannot draw.
    eng::RenderSystem* render() { return _render.get(); }

    // The frame loop: runs frames until stop(frames, seconds of frame time) says so, the engine is
    // asked to quit or the window is closed; returns the frame count.
    int Run(const std::function<bool(int frames, double seconds)>& stop);
    // While hurried() says so, a window's frames come as fast as they are drawn rather than at
    // the target rate: for work that takes one step a frame, such as the boot.
    void HurryWhile(std::function<bool()> hurried) { _hurried = std::move(hurried); }
    // Writes the whole headless mix to `record` and logs where; true when nothing was asked for.
    bool WriteRecording(const std::filesystem::path& record);

    // The app going to the background and back (the window minimised, or a script's "pause on|off")
    // and losing or regaining focus ("focus on|off"): the engine's notifications; while paused no
    // game time passes and the sound card stops, so frames come with a zero step.
    void SetApplicationPaused(bool paused);
    void SetApplicationFocused(bool focused);

private:
    // The next frame's step; nothing once the window is closed.
    std::optional<float> NextStep();
    void StartSound();
    // Installs the sound card once it is open, or renders without one when none opened.
    void AdoptSound();

    std::unique_ptr<eng::SdlWindow> _window;
    eng::Engine _engine;
    bool _recording;
    eng::AudioSystem _audio;
    // The sound card while it opens; waited for, when still opening, before the mixer goes.
    std::future<std::unique_ptr<eng::AudioDevice>> _opening;
    std::unique_ptr<eng::RenderSystem> _render;
    bool _realtime;
    WallClockPacer _pacer;
    std::function<bool()> _hurried;
    bool _paused = false;
    bool _focused = true;
};
