#pragma once
#include <functional>
#include <memory>
#include <string>

namespace eng {

// The desktop window: opens it, turns its events into engine input and quit requests, and
// presents each frame. The renderer draws through it; nothing else sees SDL.
class SdlWindow {
public:
    // What the window tells the application about itself, in the order it happens.
    enum class Change { FocusGained, FocusLost, Minimized, Restored };

    // nullptr (with a log line) when no display can be opened.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles pending window events and hands pointer input and wheel turns to the event system
    // and key presses to the keyboard (for the next frame); false once the user closed the window.
    bool PumpEvents();
    // Called from PumpEvents for each change; Restored only after a Minimized.
    void SetChangeListener(std::function<void(Change)> listener) { _changed = std::move(listener); }
    void Present();
    // Waits so that frames come at most fps times a second; returns the seconds since the last call.
    float PaceFrame(int fps);

    int width() const { return _width; }
    int height() const { return _height; }
    // The SDL renderer behind the window, for the rendering module.
    void* nativeRenderer() const { return _renderer; }

private:
    SdlWindow() = default;
    void WindowChanged(unsigned char event);
    void* _window = nullptr;
    void* _renderer = nullptr;
    int _width = 0;
    int _height = 0;
    unsigned long long _lastTicks = 0;
    bool _minimized = false;
    std::function<void(Change)> _changed;
};

}  // namespace eng
