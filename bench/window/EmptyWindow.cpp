// The yardstick of window_start_ratio: an SDL window with a renderer, opened as the game opens its
// own, that shows one frame, says so and ends.
#include <cstdio>

#include "engine/platform/sdl_window/SdlWindow.h"

int main() {
    auto window = eng::SdlWindow::Open("empty", 540, 960);
    if (!window) return 1;
    window->PumpEvents();
    window->Present();
    std::printf("window shown\n");
    std::fflush(stdout);
    return 0;
}
