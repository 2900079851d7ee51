#pragma once
#include <string>

namespace eng {

// Starts the desktop's link handler on one link, without a shell: the link is the program's
// only argument, so nothing in it can become a command or an option.
class LinkOpener {
public:
    // True when the handler (a program name looked up on PATH, or a path) was started. The
    // child is reaped on a thread of its own, so the frame never waits for it.
    static bool Launch(const std::string& handler, const std::string& url);
};

}  // namespace eng
