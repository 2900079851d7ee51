// The game uploading to the receiver, both the real programs, with the game killed at random
// moments of its upload: every event of the outbox must arrive exactly once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics/OutboxWriter.h"
#include "engine/store/Outbox.h"
#include "engine/store/ReceivedEvents.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A child process; killed (SIGKILL) if still running when the object goes.
class Child {
public:
    explicit Child(std::vector<std::string> args, bool pipeOut = false) {
        int out[2] = {-1, -1};
        if (pipeOut && pipe(out) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            if (pipeOut) dup2(out[1], STDOUT_FILENO);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            if (!pipeOut) dup2(null, STDOUT_FILENO);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pipeOut) {
            close(out[1]);
            _out = out[0];
        }
    }
    ~Child() {
        if (_pid > 0 && !_reaped) Kill(SIGKILL);
        if (_out >= 0) close(_out);
    }
    // The first line of output, waiting at most timeout.
    std::string FirstLine(std::chrono::milliseconds timeout) {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        char c = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{_out, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            if (read(_out, &c, 1) != 1 || c == '\n') break;
            line += c;
        }
        return line;
    }
    int Kill(int signal) {
        kill(_pid, signal);
        return Wait(10s);
    }
    // The exit status (as waitpid gives it), or -1 after timeout (the child is then killed).
    int Wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _reaped = true;
                return status;
            }
            std::this_thread::sleep_for(5ms);
        }
        kill(_pid, SIGKILL);
        waitpid(_pid, &status, 0);
        _reaped = true;
        return -1;
    }
    bool started() const { return _pid > 0; }

private:
    pid_t _pid = -1;
    int _out = -1;
    bool _reaped = false;
};

// "0123...": the outbox's 32-digit event id in the uuid form it is uploaded in.
std::string Uuid(const std::string& id) {
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" +
           id.substr(20);
}

// uuid -> number of rows the receiver stored under it.
std::map<std::string, int> Received(const fs::path& db) {
    std::map<std::string, int> counts;
    auto events = fs::exists(db) ? eng::ReceivedEvents::Open(db, false) : nullptr;
    if (events)
        for (const auto& event : events->Tail(0)) ++counts[event.uuid];
    return counts;
}

int64_t PendingRows(const fs::path& outbox) {
    return static_cast<int64_t>(eng::Outbox::Open(outbox)->Pending(100'000).size());
}

// The shipped settings, uploading to the receiver.
void WriteConfig(const fs::path& file, int port) {
    std::string text = testsupport::ReadFile(fs::path(VORMEL_SOURCE_DIR) / "vormel.toml");
    text = std::regex_replace(text, std::regex("\nserverUrl = \"[^\"]*\""),
                              "\nserverUrl = \"http://127.0.0.1:" + std::to_string(port) + "/\"");
    testsupport::WriteFile(file, text);
}

TEST(AnalyticsDeliveryTest, AGameKilledDuringUploadsDeliversEveryEventExactlyOnce) {
    testsupport::TempDir dir;
    const fs::path data = dir / "data";
    const fs::path outbox = data / "analytics.db";
    {
        // Earlier runs' records waiting to go: about a second of uploads at one batch a frame.
        eng::OutboxWriter writer(outbox);
        for (int i = 0; i < 3000; ++i)
            writer.Record("product", "event", "earlier_" + std::to_string(i), eng::AnalyticsProperties{{"i", i}});
    }
    Child receiver(
        {VORMEL_CONTENT_TOOL, "receive", "--port", "0", "--db", (dir / "received.db").string(), "--seconds", "60"},
        true);
    ASSERT_TRUE(receiver.started());
    std::smatch port;
    const std::string banner = receiver.FirstLine(5s);
    ASSERT_TRUE(std::regex_search(banner, port, std::regex("127\\.0\\.0\\.1:(\\d+)"))) << banner;
    WriteConfig(dir / "vormel.toml", std::stoi(port[1]));
    const std::vector<std::string> game = {VORMEL_GAME,
                                           "--headless",
                                           "--realtime",
                                           "--data-dir",
                                           data.string(),
                                           "--config",
                                           (dir / "vormel.toml").string(),
                                           "--seconds"};

    std::mt19937 random(20240517);
    int interrupted = 0;  // kills that left an upload half done
    for (int round = 0; round < 5; ++round) {
        auto args = game;
        args.push_back("5");
        const size_t before = Received(dir / "received.db").size();
        Child run(args);
        // Killed at a random moment once this run's uploads have begun, however slowly it starts
        // (a sanitizer build takes far longer to get there).
        for (auto until = std::chrono::steady_clock::now() + 10s;
             Received(dir / "received.db").size() == before && std::chrono::steady_clock::now() < until;)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution(0, 150)(random)));
        const int status = run.Kill(SIGKILL);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " ended before it was killed";
        const int64_t pending = PendingRows(outbox);
        if (pending > 0 && !Received(dir / "received.db").empty()) ++interrupted;
    }
    EXPECT_GT(interrupted, 0);

    // Clean runs until nothing is left to send; a slow (sanitizer) build may need more than one to
    // work off the backlog the kills left.
    auto last = game;
    last.push_back("3");
    for (int run = 0; run < 4 && (run == 0 || PendingRows(outbox) > 0); ++run) {
        const int status = Child(last).Wait(30s);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    receiver.Kill(SIGTERM);

    const auto rows = eng::Outbox::Open(outbox)->Tail(0);
    const auto received = Received(dir / "received.db");
    std::set<std::string> sent;
    for (const auto& row : rows) {
        EXPECT_EQ(row.state, eng::OutboxState::Sent) << row.name << " " << row.time;
        sent.insert(Uuid(row.eventId));
    }
    EXPECT_GT(rows.size(), 3000u);  // the runs added their own events
    EXPECT_EQ(received.size(), rows.size());
    for (const std::string& uuid : sent) EXPECT_EQ(received.count(uuid) ? received.at(uuid) : 0, 1) << uuid;
    for (const auto& [uuid, count] : received) EXPECT_TRUE(sent.count(uuid)) << "unknown event " << uuid;
}

}  // namespace
