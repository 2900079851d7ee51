#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// Where the benchmark's windows open: an Xvfb server of its own, or SDL's dummy video driver on a
// machine without one. Nothing opens on the user's screen.
class VirtualScreen {
public:
    VirtualScreen();
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // This process's environment, pointed at the screen.
    std::vector<std::string> Environment() const;
    // "Xvfb :N" or "SDL dummy video".
    std::string name() const;

private:
    bool StartXvfb();

    pid_t _server = 0;
    std::string _display;
};
