/*
 * Runs a child program and records when each line of its output arrived, in milliseconds since the
 * start. The constructor joins both output streams in one pipe and starts a thread that cuts it
 * into lines. That thread shares the lines and the end flag with the waiting callers under one
 * mutex, and wakes them through a condition variable. Waiting on a file polls it instead, against
 * the same start time.
 */
#include "bench/window/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// The pointers lead into the given strings, which must outlive the call and stay unchanged. The
// closing null marks the end of the list for posix_spawn.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int pipe[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the duplicates made for its
    // two output streams do not carry the flag.
    if (pipe2(pipe, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDERR_FILENO);
    std::vector<std::string> argv = args, envp = env;
    // Taken before the spawn, so reported times include launching the process.
    _start = Clock::now();
    const int failed =
        posix_spawn(&_pid, argv[0].c_str(), &actions, nullptr, Pointers(argv).data(), Pointers(envp).data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this end open, the reader would never see the end of the output and
    // the join would hang.
    close(pipe[1]);
    if (failed) {
        close(pipe[0]);
        throw std::runtime_error("cannot start " + args[0]);
    }
    _output = pipe[0];
    _reader = std::thread([this] { Read(); });
}

ChildProcess::~ChildProcess() {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    // The descriptor is closed only after the reader has finished with it.
    _reader.join();
    close(_output);
}

void ChildProcess::Read() {
    std::string pending;
    char buffer[4096];
    for (ssize_t n; (n = read(_output, buffer, sizeof buffer)) > 0;) {
        const double at = std::chrono::duration<double, std::milli>(Clock::now() - _start).count();
        pending.append(buffer, static_cast<size_t>(n));
        std::lock_guard lock(_mutex);
        // Lines from one read share its time. From "ab\ncd", "ab" is stored and "cd" waits for
        // more output.
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            _lines.emplace_back(at, pending.substr(0, end));
        _changed.notify_all();
    }
    std::lock_guard lock(_mutex);
    _ended = true;
    _changed.notify_all();
}

// Counts matches from the first line ever stored, so one printed before the call also counts.
// Gives nothing on a timeout, or if the output ends before the match numbered `count`, starting at
// 1.
std::optional<double> ChildProcess::WaitForLine(const std::string& text, int count, double timeoutSeconds) {
    std::unique_lock lock(_mutex);
    std::optional<double> found;
    auto seen = [&] {
        int n = 0;
        for (const auto& [at, line] : _lines)
            if (line.find(text) != std::string::npos && ++n == count) found = at;
        return found || _ended;
    };
    _changed.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), seen);
    return found;
}

// Rereads the file from the top on each pass and returns the time that pass began. A file that
// does not exist yet simply has no lines.
std::optional<double> ChildProcess::WaitForLineIn(const std::filesystem::path& file, const std::string& text, int count,
                                                  double timeoutSeconds) {
    const auto until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    while (Clock::now() < until) {
        const auto at = Clock::now();
        std::ifstream in(file);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos && ++n == count)
                return std::chrono::duration<double, std::milli>(at - _start).count();
        {
            std::lock_guard lock(_mutex);
            if (_ended) return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

double ChildProcess::CpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(_pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name, which may hold spaces: state is the third, utime the 14th.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    // Adds fields 14 and 15, user and system time: 250 and 50 ticks at 100 a second make 3 s.
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stol(field);
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
