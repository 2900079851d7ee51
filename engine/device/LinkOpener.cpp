/*
 * Starts the handler as a child process and leaves waiting for it to a detached thread, which
 * keeps the ended child from staying a zombie.
 */
#include "engine/device/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <thread>

#include "engine/log/Log.h"

extern char** environ;

namespace eng {

bool LinkOpener::Launch(const std::string& handler, const std::string& url) {
    // Copied because argv needs writable character pointers, which the const parameters cannot
    // give.
    std::string program = handler, link = url;
    char* argv[] = {program.data(), link.data(), nullptr};
    pid_t pid = 0;
    if (const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ); error != 0) {
        Log::Warning("cannot start the link handler " + handler + ": " + std::strerror(error));
        return false;
    }
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace eng
