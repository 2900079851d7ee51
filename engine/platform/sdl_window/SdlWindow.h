#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/sdl_window/SdlClipboard.h"
#include "engine/platform/sdl_window/WindowFit.h"
#include "engine/platform/sdl_window/WindowView.h"

namespace eng {

// The desktop window: opens it at a size the display holds, turns its events into engine input
// and quit requests, keeps the game's screen (the device's screen size) fitted to it, and
// presents each frame. The player may resize and maximise it; F11 toggles full screen. The
// renderer draws through it; nothing else sees SDL.
class SdlWindow {
public:
    // What the window tells the application about itself, in the order it happens. Exposed: what
    // the window shows was lost (uncovered, resized) and must be drawn anew.
    enum class Change { FocusGained, FocusLost, Minimized, Restored, Exposed };

    // design: the game's screen, whose shape is kept inside the window with bars around it;
    // wanted: a size kept from the last run or asked for, else the largest that fits the display.
    // nullptr (with a log line) when no display can be opened.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, PixelSize design,
                                           std::optional<PixelSize> wanted = std::nullopt);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles pending window events and hands pointer input and wheel turns to the event system
    // and key presses to the keyboard (for the next frame); false once the user closed the window.
    bool PumpEvents();
    // Called from PumpEvents for each change; Restored only after a Minimized.
    void SetChangeListener(std::function<void(Change)> listener) { _changed = std::move(listener); }
    // Shows the frame drawn since the last call; a frame that drew nothing needs none.
    void Present();
    // Waits so that frames come at most fps times a second; returns the seconds since the last call.
    float PaceFrame(int fps);
    void ToggleFullscreen();

    // Where the game's screen is in the window; the device's screen size follows it.
    const WindowView& view() const { return _view; }
    // The size the window last had while neither maximised nor full screen: what to open at next time.
    PixelSize normalSize() const { return _normalSize; }
    // The SDL renderer behind the window, for the rendering module.
    void* nativeRenderer() const { return _renderer; }

private:
    SdlWindow() = default;
    void WindowChanged(unsigned char event);
    void Resized();
    // The view's area as the renderer's viewport; SDL resets it when the window changes size.
    void ApplyView();
    void* _window = nullptr;
    void* _renderer = nullptr;
    PixelSize _design;
    WindowView _view;
    PixelSize _normalSize;
    unsigned long long _lastTicks = 0;
    bool _minimized = false;
    std::function<void(Change)> _changed;
    SdlClipboard _clipboard;  // the game's clipboard while the window is open
};

}  // namespace eng
