/*
 * Runs the content tool against a real nginx to check that an interrupted download is resumed.
 * Process starts and reaps the child programs, Nginx writes a configuration and serves the build
 * output on a local port, and the fixture's Tool and Sync run the tool with its logs in a
 * temporary directory. The test builds content twice, kills a throttled sync part-way, then syncs
 * twice more at full speed. It judges the result by the tool's logs, nginx's access log and the
 * files on disk.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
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
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testsupport::ReadFile;
using testsupport::WriteFile;

const fs::path kNginx = "/usr/sbin/nginx";
const fs::path kConfig = fs::path(VORMEL_SOURCE_DIR) / "vormel.toml";

bool WaitFor(const std::function<bool()>& pred, std::chrono::seconds bound) {
    const auto deadline = Clock::now() + bound;
    while (!pred() && Clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Asks once more after the deadline, so a condition that came true during the last sleep still
    // counts.
    return pred();
}

// A child process with its output in a file; killed when the object goes, whatever happened.
class Process {
public:
    Process(const std::vector<std::string>& argv, const fs::path& output) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // stdout must be opened on the file before stderr is duplicated from it; both then share
        // one file and one offset.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        // The argument array has to end with a null pointer. Its entries point into argv, which
        // outlives the spawn call.
        args.push_back(nullptr);
        // posix_spawn returns an error number and does not search PATH, so argv[0] has to be a
        // path. A pid of -1 marks a process that is not running.
        if (posix_spawn(&_pid, args[0], &actions, nullptr, args.data(), environ) != 0) _pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Process() { Kill(); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    bool started() const { return _pid > 0; }
    bool running() {
        if (_pid <= 0) return false;
        int status = 0;
        // WNOHANG makes this a poll: it returns 0 while the child lives and the pid once it has
        // ended. Reap then clears _pid, so an already collected pid is not waited for or signalled
        // again.
        pid_t done = waitpid(_pid, &status, WNOHANG);
        if (done == _pid) Reap(status);
        return _pid > 0;
    }
    // The exit code, or nothing when it did not end within the bound.
    std::optional<int> Wait(std::chrono::seconds bound) {
        WaitFor([&] { return !running(); }, bound);
        // After a timeout the child keeps running until Kill or the destructor. A process that did
        // not start yields -1, not an empty result.
        return _pid > 0 ? std::nullopt : std::optional<int>(_exitCode);
    }
    void Kill() {
        // A child that has already ended is collected here with its real exit code and gets no
        // signal.
        if (!running()) return;
        kill(_pid, SIGKILL);
        int status = 0;
        // Waits without a bound, so the child is gone and writes nothing more once Kill returns.
        waitpid(_pid, &status, 0);
        Reap(status);
    }

private:
    void Reap(int status) {
        // Death by a signal, as after Kill, is recorded as -1.
        _exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        _pid = -1;
    }
    pid_t _pid = -1;
    int _exitCode = -1;
};

int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed address leaves the port at 0, which lets the system choose a free one;
    // getsockname then reads it back.
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    // The port is free again from here on, so another process may take it before nginx binds it.
    // The Nginx constructor therefore tries more than once.
    close(s);
    return ntohs(address.sin_port);
}

bool Accepts(int port) {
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
        // Each attempt takes a new port and rewrites the configuration; after three failures
        // _process stays empty and running() is false.
        for (int attempt = 0; attempt < 3 && !_process; ++attempt) {
            _port = FreePort();
            WriteFile(dir / "nginx.conf", Config(root));
            _process = std::make_unique<Process>(
                std::vector<std::string>{kNginx, "-p", dir, "-c", dir / "nginx.conf", "-e", dir / "error.log"},
                dir / "stdout.log");
            // Waiting ends early if nginx exits. The second check is needed because another
            // program may be answering on the port after nginx failed to bind it.
            if (!WaitFor([&] { return Accepts(_port) || !_process->running(); }, std::chrono::seconds(5)) ||
                !_process->running())
                _process.reset();
        }
    }

    bool running() const { return _process != nullptr; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    std::string accessLog() const { return ReadFile(_dir / "access.log"); }
    std::string errorLog() const { return ReadFile(_dir / "error.log"); }

private:
    std::string Config(const fs::path& root) const {
        const std::string d = _dir.string();
        std::ostringstream c;
        // Without daemon and master process, the spawned pid is the server itself, so killing it
        // stops the serving. The pid, log and temp paths all lie in the test's own directory.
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

std::string BigTable(size_t bytes) {
    std::string text = "Key\tValue\n";
    // Only whole rows are added, so the text is at least the requested size and passes it by less
    // than one row.
    for (int row = 0; text.size() < bytes; ++row) text += "key" + std::to_string(row) + "\tsome text of row " + std::to_string(row) + "\n";
    return text;
}

class NginxDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!fs::exists(kNginx)) GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(eng::Settings::Load(kConfig));
    }

    int Tool(std::vector<std::string> args, const std::string& logName) {
        args.insert(args.begin(), VORMEL_CONTENT_TOOL);
        args.insert(args.end(), {"--config", kConfig.string()});
        Process tool(args, _dir / logName);
        auto code = tool.Wait(std::chrono::seconds(60));
        // -1 stands for a timeout, a failed start or death by a signal, so comparing with 0
        // catches them all.
        return code.value_or(-1);
    }
    std::vector<std::string> Sync(const std::string& server) const {
        return {"sync", "--streaming", (_dir / "out" / "StreamingAssets").string(), "--data-dir",
                (_dir / "data").string(), "--server", server, "--timeout", "60"};
    }
    std::string Log(const std::string& name) const { return ReadFile(_dir / name); }

    testsupport::TempDir _dir;
};

// The client is killed mid-download; its next start asks nginx only for the missing bytes and
// ends with the server's exact file, which decrypts at the start after.
TEST_F(NginxDeliveryTest, KilledDownloadResumesWithARangeRequest) {
    const fs::path src = _dir / "src";
    const fs::path out = _dir / "out";
    WriteFile(src / "tables" / "small.txt", "Key\tValue\na\t1\n");
    ASSERT_EQ(Tool({"build", "--src", src, "--out", out}, "build1.log"), 0) << Log("build1.log");
    WriteFile(src / "tables" / "small.txt", "Key\tValue\na\t2\n");
    // At 128 KiB/s, 1 MiB takes about eight seconds, which leaves time to kill the client once 64
    // KiB have arrived.
    WriteFile(src / "tables" / "big.txt", BigTable(1 << 20));
    ASSERT_EQ(Tool({"build", "--src", src, "--out", out, "--bump"}, "build2.log"), 0) << Log("build2.log");

    // Declared in the test body, so nginx is stopped before the fixture's _dir is destroyed.
    Nginx nginx(_dir / "nginx", out);
    ASSERT_TRUE(nginx.running()) << nginx.errorLog();

    const std::string group = Consts::RES_GROUP_CONFIG();
    const std::string big = "Tables/" + Consts::GetBase64Name("big.txt");
    const fs::path serverCopy = out / "server" / group / big;
    const fs::path cached = _dir / "data" / "vercache" / group / big;
    fs::path temp = cached;
    // += appends to the file name, while /= would add a path component.
    temp += ".temp";
    {
        std::vector<std::string> args = Sync(nginx.Url("/slow"));
        args.insert(args.begin(), VORMEL_CONTENT_TOOL);
        args.insert(args.end(), {"--config", kConfig.string()});
        // Started directly and not through Tool, which would wait for the sync to end.
        Process slow(args, _dir / "sync1.log");
        ASSERT_TRUE(slow.started());
        // The existence check comes first because file_size throws for a missing file.
        ASSERT_TRUE(WaitFor([&] { return fs::exists(temp) && fs::file_size(temp) >= 64 * 1024; },
                            std::chrono::seconds(20)))
            << Log("sync1.log");
        slow.Kill();
    }
    const auto partial = fs::file_size(temp);
    // If the whole file had already arrived, the next sync would have nothing to resume.
    ASSERT_LT(partial, fs::file_size(serverCopy));

    ASSERT_EQ(Tool(Sync(nginx.Url("/server")), "sync2.log"), 0) << Log("sync2.log");
    EXPECT_NE(Log("sync2.log").find(big + "  cached, " + std::to_string(fs::file_size(serverCopy)) +
                                    " bytes, downloaded"),
              std::string::npos)
        << Log("sync2.log");
    const std::string access = nginx.accessLog();
    // The first request already carries an open range from byte 0, so nginx answers 206 and not
    // 200.
    EXPECT_NE(access.find("/slow/" + group + "/" + big + " 206 \"bytes=0-\""), std::string::npos) << access;
    // The range starts at the size of the partial file: with 70000 bytes on disk the log must show
    // "bytes=70000-".
    EXPECT_NE(access.find("/server/" + group + "/" + big + " 206 \"bytes=" + std::to_string(partial) + "-\""),
              std::string::npos)
        << access;
    EXPECT_EQ(ReadFile(cached), ReadFile(serverCopy));
    // The temp file must be gone once the download is complete.
    EXPECT_FALSE(fs::exists(temp));

    ASSERT_EQ(Tool(Sync(nginx.Url("/server")), "sync3.log"), 0) << Log("sync3.log");
    const std::string third = Log("sync3.log");
    // The last sync has to find both files up to date and download neither.
    EXPECT_NE(third.find("summary: 2 files, 0 downloaded, 0 still to download"), std::string::npos) << third;
    EXPECT_EQ(third.find("not readable"), std::string::npos) << third;
}

}  // namespace
