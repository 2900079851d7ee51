#pragma once
#include <memory>
#include <string>

namespace eng {

// The desktop window: opens it, turns its events into engine input and quit requests, and
// presents each frame. The renderer draws through it; nothing else sees SDL.
class SdlWindow {
public:
    // nullptr (with a log line) when no display can be opened.
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Handles pending window events and hands pointer input to the event system and key presses
    // to the keyboard (for the next frame); false once the user closed the window.
    bool PumpEvents();
    void Present();
    // Waits so that frames come at most fps times a second; returns the seconds since the last call.
    float PaceFrame(int fps);

    int width() const { return _width; }
    int height() const { return _height; }
    // The SDL renderer behind the window, for the rendering module.
    void* nativeRenderer() const { return _renderer; }

private:
    SdlWindow() = default;
    void* _window = nullptr;
    void* _renderer = nullptr;
    int _width = 0;
    int _height = 0;
    unsigned long long _lastTicks = 0;
};

}  // namespace eng
