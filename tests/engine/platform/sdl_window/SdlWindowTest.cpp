/*
 * Pushes SDL window events into the queue and checks which of them SdlWindow passes to its change
 * listener, and in what order.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <vector>

#include "engine/platform/sdl_window/SdlWindow.h"

using namespace eng;

namespace {

// SDL's own display-less driver: a real window object, with events pushed as the desktop would send them.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before Open, because SDL picks its video driver when it initialises.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window = SdlWindow::Open("test", 64, 64);
        if (!window) GTEST_SKIP() << "SDL has no dummy video driver here";
        window->PumpEvents();  // what opening the window said
        // Attached after the first pump, so events from opening the window are not recorded.
        window->SetChangeListener([this](SdlWindow::Change c) { changes.push_back(c); });
    }
    void Push(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<SdlWindow> window;
    std::vector<SdlWindow::Change> changes;
};

TEST_F(SdlWindowTest, MinimiseRestoreAndFocusBecomeChangesInTheirOrder) {
    using C = SdlWindow::Change;
    // Seven events give four changes: the first restore has no minimise before it, the second
    // minimise repeats the first, and the last restore finds the window already restored.
    for (Uint8 e :
         {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
          SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED})
        Push(e);
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_EQ(changes, (std::vector<C>{C::FocusLost, C::Minimized, C::Restored, C::FocusGained}))
        << "a restore without a minimise before it (from maximised) is no change";
}

}  // namespace
