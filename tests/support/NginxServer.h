/*
 * Runs a real nginx as a child process on a loopback port and gives access to its URLs and logs.
 * The Nginx constructor picks a free port, writes a configuration for it, spawns the server
 * through Process and polls with WaitFor until Accepts gets a connection or the process ends. The
 * configuration, logs and temporary folders go into the directory it is given. Process owns the
 * child: it collects the exit status once and kills a child that still runs when the object is
 * destroyed.
 */
#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackPort.h"

extern char** environ;

// Starting a real nginx on loopback for the delivery test and the download benchmark.
namespace nginxtest {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline const fs::path kNginx = "/usr/sbin/nginx";

// A file that cannot be opened gives an empty string, so a log not yet written reads as empty.
inline std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool WaitFor(const std::function<bool()>& pred, std::chrono::seconds bound) {
    const auto deadline = Clock::now() + bound;
    while (!pred() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asked once more after the loop, so a condition that came true during the last sleep still
    // counts; pred must therefore bear being called again after it has held.
    return pred();
}

// A child process with its output in a file; killed when the object goes, whatever happened.
class Process {
public:
    Process(const std::vector<std::string>& argv, const fs::path& output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Standard error joins standard output after that has been opened on the file, so both end
        // up in the same one.
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> args;
        // The pointers lead into argv, which outlives the spawn call; the list must end with a
        // null pointer.
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return _pid > 0; }
    // Also collects the exit status if the child has ended, which is why it is not const. WNOHANG
    // makes waitpid return at once while the child still runs.
    bool running() {
        if (_pid <= 0) return false;
        int status = 0;
        pid_t done = waitpid(_pid, &status, WNOHANG);
        if (done == _pid) Reap(status);
        return _pid > 0;
    }
    // The exit code, or nothing when it did not end within the bound.
    std::optional<int> Wait(std::chrono::seconds bound) {
        WaitFor([&] { return !running(); }, bound);
        // A child that never started counts as ended, with exit code -1.
        return _pid > 0 ? std::nullopt : std::optional<int>(_exitCode);
    }
    void Kill() {
        if (!running()) return;
        // An ended child keeps its pid until waitpid collects it, and Reap then clears _pid, so
        // the signal cannot reach an unrelated process that was given the same number.
        kill(_pid, SIGKILL);
        int status = 0;
        waitpid(_pid, &status, 0);
        Reap(status);
    }

private:
    // Must follow a successful waitpid. A child ended by a signal has no exit code and is recorded
    // as -1.
    void Reap(int status) {
        _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        _pid = -1;
    }
    pid_t _pid = -1;
    int _exitCode = -1;
};

inline bool Accepts(int port) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return ok;
}

// nginx serving `root` as a static server: /server/... at full speed, /slow/... the same files
// at 128 KiB/s so a download can be caught half-way. Every request is logged with its Range.
class Nginx {
public:
    Nginx(const fs::path& dir, const fs::path& root) : _dir(dir) {
        fs::create_directories(dir);
        // The port is free only at the moment it is picked, and another process may take it before
        // nginx binds it. Each attempt therefore picks a new port and rewrites the configuration;
        // after three failures _process stays null.
        for (int attempt = 0; attempt < 3 && !_process; ++attempt) {
            _port = testsupport::FreeLoopbackPort();
            std::ofstream(dir / "nginx.conf") << Config(root);
            _process = std::make_unique<Process>(
                std::vector<std::string>{kNginx, "-p", dir, "-c", dir / "nginx.conf", "-e", dir / "error.log"},
                dir / "stdout.log");
            // The wait ends on a connection or on the child's exit, so the second check tells the
            // two apart. Resetting _process kills a child that runs but does not accept.
            if (!WaitFor([&] { return Accepts(_port) || !_process->running(); }, std::chrono::seconds(5)) ||
                !_process->running())
                _process.reset();
        }
    }

    // Tells whether the constructor got a server up; it does not ask the process again.
    bool running() const { return _process != nullptr; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    std::string accessLog() const { return ReadText(_dir / "access.log"); }
    std::string errorLog() const { return ReadText(_dir / "error.log"); }

private:
    std::string Config(const fs::path& root) const {
        const std::string d = _dir.string();
        std::ostringstream c;
        // Without daemon and master process, nginx stays the very child that Process spawned, so
        // killing that pid ends the server. At 128k a second, a 1 MiB file under /slow/ takes
        // about eight seconds.
        c << "daemon off;\nmaster_process off;\npid " << d << "/nginx.pid;\nerror_log " << d << "/error.log;\n"
          << "events { worker_connections 64; }\nhttp {\n"
          << "  log_format ranges '$uri $status \"$http_range\" $body_bytes_sent';\n"
          << "  access_log " << d << "/access.log ranges;\n"
          << "  client_body_temp_path " << d << "/body;\n  proxy_temp_path " << d << "/proxy;\n"
          << "  fastcgi_temp_path " << d << "/fastcgi;\n  uwsgi_temp_path " << d << "/uwsgi;\n"
          << "  scgi_temp_path " << d << "/scgi;\n"
          << "  gzip off;\n  default_type application/octet-stream;\n"
          << "  server {\n    listen 127.0.0.1:" << _port << ";\n    root " << root.string() << ";\n"
          << "    location /slow/ { alias " << (root / "server").string() << "/; limit_rate 128k; }\n  }\n}\n";
        return c.str();
    }

    fs::path _dir;
    int _port = 0;
    std::unique_ptr<Process> _process;
};

}  // namespace nginxtest
