#pragma once
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A program started with its output (stdout and stderr) read line by line as it comes, to time
// what it prints and what it costs. Killed when this goes.
class ChildProcess {
public:
    // Starts args[0] with the environment env ("NAME=value"); throws std::runtime_error when it cannot.
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Milliseconds from the start until the count-th line holding text came; none when it had not
    // within timeoutSeconds, or the program ended first.
    std::optional<double> WaitForLine(const std::string& text, int count, double timeoutSeconds);
    // The same for a file it writes (a log), looked at every millisecond.
    std::optional<double> WaitForLineIn(const std::filesystem::path& file, const std::string& text, int count,
                                        double timeoutSeconds);
    // Processor seconds its threads have used so far.
    double CpuSeconds() const;

private:
    void Read();

    using Clock = std::chrono::steady_clock;
    Clock::time_point _start;
    pid_t _pid = 0;
    int _output = -1;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::pair<double, std::string>> _lines;  // ms since start, line
    bool _ended = false;
    std::thread _reader;
};
