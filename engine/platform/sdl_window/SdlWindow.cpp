#include "engine/platform/sdl_window/SdlWindow.h"

#include <SDL.h>

#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"

namespace eng {

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("no display: ") + SDL_GetError());
        return nullptr;
    }
    auto w = std::unique_ptr<SdlWindow>(new SdlWindow());
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Warning(std::string("cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    w->_window = window;
    w->_renderer = renderer;
    SDL_GetRendererOutputSize(renderer, &w->_width, &w->_height);
    w->_lastTicks = SDL_GetPerformanceCounter();
    return w;
}

SdlWindow::~SdlWindow() {
    if (_renderer) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(_renderer));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::PumpEvents() {
    SDL_Event e;
    bool open = true;
    // Window pixels may differ from SDL's logical coordinates on high-density screens.
    int logicalW = 0, logicalH = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), &logicalW, &logicalH);
    const float sx = logicalW > 0 ? static_cast<float>(_width) / logicalW : 1.0f;
    const float sy = logicalH > 0 ? static_cast<float>(_height) / logicalH : 1.0f;
    auto mouse = [&](int x, int y) { return Vec2{x * sx, _height - y * sy}; };
    auto finger = [&](float x, float y) { return Vec2{x * _width, _height - y * _height}; };
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        // Mouse is pointer 0; touches that SDL also reports as mouse events are taken once, as touches.
        if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            EventSystem::PointerDown(0, mouse(e.button.x, e.button.y), PointerKind::Mouse);
        if (e.type == SDL_MOUSEMOTION && e.motion.which != SDL_TOUCH_MOUSEID)
            EventSystem::PointerMove(0, mouse(e.motion.x, e.motion.y));
        if (e.type == SDL_MOUSEBUTTONUP && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            EventSystem::PointerUp(0, mouse(e.button.x, e.button.y));
        if (e.type == SDL_MOUSEWHEEL) {
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            EventSystem::Scroll(mouse(e.wheel.mouseX, e.wheel.mouseY),
                                Vec2{e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        }
        if (e.type == SDL_FINGERDOWN)
            EventSystem::PointerDown(1 + static_cast<int>(e.tfinger.fingerId % 1000), finger(e.tfinger.x, e.tfinger.y),
                                     PointerKind::Touch);
        if (e.type == SDL_FINGERMOTION)
            EventSystem::PointerMove(1 + static_cast<int>(e.tfinger.fingerId % 1000), finger(e.tfinger.x, e.tfinger.y));
        if (e.type == SDL_FINGERUP)
            EventSystem::PointerUp(1 + static_cast<int>(e.tfinger.fingerId % 1000), finger(e.tfinger.x, e.tfinger.y));
        // Pumped between frames, so a key counts as down in the frame that comes next.
        if (e.type == SDL_KEYDOWN && !e.key.repeat)
            Keyboard::Press(Keyboard::FromName(SDL_GetKeyName(e.key.keysym.sym)), Time::frameCount() + 1);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(_renderer), &_width, &_height);
        if (e.type == SDL_WINDOWEVENT) WindowChanged(e.window.event);
    }
    return open;
}

void SdlWindow::WindowChanged(unsigned char event) {
    if (!_changed) return;
    if (event == SDL_WINDOWEVENT_FOCUS_GAINED) _changed(Change::FocusGained);
    if (event == SDL_WINDOWEVENT_FOCUS_LOST) _changed(Change::FocusLost);
    if (event == SDL_WINDOWEVENT_MINIMIZED && !_minimized) {
        _minimized = true;
        _changed(Change::Minimized);
    }
    // A restore from maximised is no return from the background.
    if ((event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN) && _minimized) {
        _minimized = false;
        _changed(Change::Restored);
    }
}

void SdlWindow::Present() { SDL_RenderPresent(static_cast<SDL_Renderer*>(_renderer)); }

float SdlWindow::PaceFrame(int fps) {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    if (fps > 0) {
        const Uint64 frameTicks = freq / static_cast<Uint64>(fps);
        const Uint64 elapsed = SDL_GetPerformanceCounter() - _lastTicks;
        if (elapsed < frameTicks) SDL_Delay(static_cast<Uint32>((frameTicks - elapsed) * 1000 / freq));
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(now - _lastTicks) / static_cast<float>(freq);
    _lastTicks = now;
    // A stalled frame (debugger, window drag) must not turn into one huge step.
    return dt > 0.25f ? 0.25f : dt;
}

}  // namespace eng
