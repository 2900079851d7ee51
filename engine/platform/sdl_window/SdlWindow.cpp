/*
 * Opens an SDL window with its renderer and serves each frame: events in, picture out, pace kept.
 * Open starts SDL's video, takes size and place from WindowFit and makes the renderer; PumpEvents
 * then turns SDL events into calls on EventSystem, Keyboard and the change listener. _view is
 * shared by input and drawing: Resized rebuilds it from the window's size, pointer positions are
 * mapped through it, and ApplyView makes its area the renderer's viewport. The destructor undoes
 * what Open set up.
 */
#include "engine/platform/sdl_window/SdlWindow.h"

#include <SDL.h>

#include <string_view>

#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"

namespace eng {

namespace {

// The display's usable area (the screen less its panels); the design's size when SDL cannot say.
WindowRect UsableArea(PixelSize design) {
    SDL_Rect r{};
    // Asks about display 0 only. An empty area counts as a failure, so no window size is worked
    // out from zero.
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return {0, 0, design.width, design.height};
    return {r.x, r.y, r.w, r.h};
}

// The name of the GL behind an accelerated renderer; empty when it is no GL one.
std::string_view GlRendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    // The name has to begin with "opengl", which takes in "opengles2" too. glGetString can answer
    // only while a context is current.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name).find("opengl") != 0 ||
        !SDL_GL_GetCurrentContext())
        return {};
    constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so nothing here links against a GL library.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : "";
}

// Mesa's GL drivers that rasterise on the processor.
bool RasterisesInSoftware(std::string_view glRenderer) {
    for (std::string_view mesa : {"llvmpipe", "softpipe", "swrast"})
        if (glRenderer.find(mesa) != std::string_view::npos) return true;
    return false;
}

// The accelerated renderer, unless it is a GL drawn on the processor (a virtual screen, a machine
// without a graphics driver): SDL's software renderer, writing straight into the window's
// framebuffer, costs a fraction of that. A driver asked for in SDL_RENDER_DRIVER is kept.
SDL_Renderer* MakeWindowRenderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        const std::string_view gl = GlRendererName(renderer);
        if (RasterisesInSoftware(gl)) {
            // Logged before the renderer is destroyed, since gl points at a string that belongs to
            // its GL context.
            Log::Info("window: " + std::string(gl) + " draws on the processor; drawing in software instead");
            SDL_DestroyRenderer(renderer);
            // The framebuffer must not itself be a texture of an accelerated renderer.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
            renderer = nullptr;
        }
    }
    // Reached both when no accelerated renderer could be made and when one was turned down above.
    // The result can still be null.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const std::string& title, PixelSize design,
                                           std::optional<PixelSize> wanted) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Warning(std::string("no display: ") + SDL_GetError());
        return nullptr;
    }
    const WindowRect usable = UsableArea(design);
    const PixelSize usableSize{usable.width, usable.height};
    const PixelSize size =
        wanted ? WindowFit::Fitted(*wanted, usableSize, design) : WindowFit::Opening(usableSize, design);
    const WindowRect place = WindowFit::Place(usable, size);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), place.x, place.y, place.width, place.height,
                                          SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
    if (!window) {
        Log::Warning(std::string("cannot open a window: ") + SDL_GetError());
        // No SdlWindow exists yet whose destructor would balance the SDL_InitSubSystem above.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    const PixelSize smallest = WindowFit::Smallest(design);
    SDL_SetWindowMinimumSize(window, smallest.width, smallest.height);
    SDL_Renderer* renderer = MakeWindowRenderer(window);
    // The constructor is private, which std::make_unique cannot reach.
    auto w = std::unique_ptr<SdlWindow>(new SdlWindow());
    w->_window = window;
    w->_renderer = renderer;
    w->_design = design;
    // Set before Resized, which leaves it alone if the window comes up maximised.
    w->_normalSize = size;
    // Needs _window, _renderer and _design in place; it builds the first view and sets the
    // device's screen size.
    w->Resized();
    // The first PaceFrame measures from here instead of from zero.
    w->_lastTicks = SDL_GetPerformanceCounter();
    // The backend is a member of the window, so it must be taken back before the window goes.
    Clipboard::SetBackend(&w->_clipboard);
    return w;
}

SdlWindow::~SdlWindow() {
    Clipboard::SetBackend(nullptr);
    // The renderer draws into the window, so it goes first.
    if (_renderer) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(_renderer));
    if (_window) SDL_DestroyWindow(static_cast<SDL_Window*>(_window));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlWindow::PumpEvents() {
    SDL_Event e;
    bool open = true;
    // SDL gives mouse positions in window coordinates but finger positions as fractions from 0 to
    // 1 of the window, hence two conversions.
    auto mouse = [this](int x, int y) { return _view.ToScreen(static_cast<float>(x), static_cast<float>(y)); };
    auto finger = [this](float x, float y) { return _view.TouchToScreen(x, y); };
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
            // A flipped wheel reports its turns with the signs reversed; this turns them back.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            EventSystem::Scroll(mouse(e.wheel.mouseX, e.wheel.mouseY),
                                Vec2{e.wheel.preciseX * flip, e.wheel.preciseY * flip});
        }
        // Fingers are numbered from 1, as 0 is the mouse: finger id 2005 becomes 5 + 1 = 6. Down,
        // motion and up must use the same sum, or a touch would not be followed to its end.
        if (e.type == SDL_FINGERDOWN)
            EventSystem::PointerDown(1 + static_cast<int>(e.tfinger.fingerId % 1000), finger(e.tfinger.x, e.tfinger.y),
                                     PointerKind::Touch);
        if (e.type == SDL_FINGERMOTION)
            EventSystem::PointerMove(1 + static_cast<int>(e.tfinger.fingerId % 1000), finger(e.tfinger.x, e.tfinger.y));
        if (e.type == SDL_FINGERUP)
            EventSystem::PointerUp(1 + static_cast<int>(e.tfinger.fingerId % 1000), finger(e.tfinger.x, e.tfinger.y));
        // The window's own key; the game never sees it.
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
        // Pumped between frames, so a key counts as down in the frame that comes next.
        else if (e.type == SDL_KEYDOWN && !e.key.repeat)
            Keyboard::Press(Keyboard::FromName(SDL_GetKeyName(e.key.keysym.sym)), Time::frameCount() + 1,
                            (e.key.keysym.mod & KMOD_CTRL) != 0);
        // Comes before WindowChanged, so a listener told of the new size already finds the new
        // view and screen size.
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Resized();
        if (e.type == SDL_WINDOWEVENT) WindowChanged(e.window.event);
    }
    ApplyView();
    return open;
}

void SdlWindow::Resized() {
    SDL_Window* window = static_cast<SDL_Window*>(_window);
    PixelSize points, pixels;
    SDL_GetWindowSize(window, &points.width, &points.height);
    // Points and pixels differ on a dense display: 800x600 points may be 1600x1200 pixels. If the
    // renderer cannot say, they are taken as equal.
    if (SDL_GetRendererOutputSize(static_cast<SDL_Renderer*>(_renderer), &pixels.width, &pixels.height) != 0)
        pixels = points;
    _view = WindowView(points, pixels, _design);
    Device::SetScreenSize(_view.screen().width, _view.screen().height);
    // A maximised, full screen or minimised size is not one to open at next time, so the last
    // normal size is kept.
    if (!(SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MINIMIZED)))
        _normalSize = points;
    ApplyView();
}

void SdlWindow::ApplyView() {
    const WindowRect& a = _view.area();
    const SDL_Rect viewport{a.x, a.y, a.width, a.height};
    SDL_RenderSetViewport(static_cast<SDL_Renderer*>(_renderer), &viewport);
}

void SdlWindow::ToggleFullscreen() {
    SDL_Window* window = static_cast<SDL_Window*>(_window);
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test sees the mode set below, which
    // keeps the desktop's resolution.
    const bool full = SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN;
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Warning(std::string("cannot change full screen: ") + SDL_GetError());
    else Log::Info(full ? "window: full screen off" : "window: full screen on");
}

void SdlWindow::WindowChanged(unsigned char event) {
    // Returns before _minimized is touched, so a minimise that comes before a listener is set
    // brings no Restored later.
    if (!_changed) return;
    if (event == SDL_WINDOWEVENT_EXPOSED || event == SDL_WINDOWEVENT_SIZE_CHANGED) _changed(Change::Exposed);
    if (event == SDL_WINDOWEVENT_FOCUS_GAINED) _changed(Change::FocusGained);
    if (event == SDL_WINDOWEVENT_FOCUS_LOST) _changed(Change::FocusLost);
    // The flag lets one Minimized through until a restore, however often SDL repeats the event.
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
        // With a counter of 1,000,000 ticks a second and fps 60, a frame is 16666 ticks; after
        // 10000 of them the wait is 6666 * 1000 / 1000000 = 6 ms, rounded down. An fps of 0 or
        // less means no wait.
        const Uint64 frameTicks = freq / static_cast<Uint64>(fps);
        const Uint64 elapsed = SDL_GetPerformanceCounter() - _lastTicks;
        if (elapsed < frameTicks) SDL_Delay(static_cast<Uint32>((frameTicks - elapsed) * 1000 / freq));
    }
    // Read again after the delay, so the step includes the wait.
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(now - _lastTicks) / static_cast<float>(freq);
    // Moves on by the full time even when the step returned is cut, so time lost to a stall is not
    // caught up later.
    _lastTicks = now;
    // A stalled frame (debugger, window drag) must not turn into one huge step.
    return dt > 0.25f ? 0.25f : dt;
}

}  // namespace eng
