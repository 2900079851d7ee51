/*
 * Runs an Xvfb server for as long as the object lives and gives child programs an environment that
 * points at it. The constructor spawns the server and learns its display number through a pipe. If
 * that fails, _display stays empty, and Environment() and name() fall back to SDL's dummy driver.
 */
#include "bench/window/VirtualScreen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

extern char** environ;

namespace {

constexpr int kDisplayFd = 3;
constexpr int kStartMs = 10000;

}  // namespace

VirtualScreen::VirtualScreen() {
    // A server that started but reported no display is killed and reaped here; zeroing _server
    // keeps the destructor from signalling that pid again.
    if (!StartXvfb() && _server) {
        kill(_server, SIGKILL);
        waitpid(_server, nullptr, 0);
        _server = 0;
    }
}

VirtualScreen::~VirtualScreen() {
    if (!_server) return;
    kill(_server, SIGTERM);
    waitpid(_server, nullptr, 0);
}

// Xvfb picks a free display and writes its number to kDisplayFd once it takes connections.
bool VirtualScreen::StartXvfb() {
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both pipe ends close on exec, so the child keeps only this copy, under the number that
    // -displayfd names.
    posix_spawn_file_actions_adddup2(&actions, pipe[1], kDisplayFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* args[] = {const_cast<char*>("Xvfb"),      const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                    const_cast<char*>("-screen"),   const_cast<char*>("0"),          const_cast<char*>("1280x1024x24"),
                    const_cast<char*>("-nolisten"), const_cast<char*>("tcp"),        nullptr};
    const bool started = posix_spawnp(&_server, "Xvfb", &actions, nullptr, args, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // With our write end still open, a server that died would give no end of file, and the poll
    // would sit out its whole wait.
    close(pipe[1]);
    std::string number;
    // The wait applies to each byte, not to the whole number; "99" and a newline give the display
    // ":99".
    pollfd ready{pipe[0], POLLIN, 0};
    char c = 0;
    while (started && poll(&ready, 1, kStartMs) == 1 && read(pipe[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipe[0]);
    if (!started) _server = 0;
    if (number.empty()) return false;
    _display = ":" + number;
    return true;
}

std::vector<std::string> VirtualScreen::Environment() const {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("SDL_VIDEODRIVER="))
            env.emplace_back(entry);
    }
    env.push_back(_display.empty() ? "SDL_VIDEODRIVER=dummy" : "DISPLAY=" + _display);
    return env;
}

std::string VirtualScreen::name() const { return _display.empty() ? "SDL dummy video" : "Xvfb " + _display; }
