// The analytics outbox's way out: the uploader's read of the oldest pending rows in an outbox of
// 100k rows, half of them delivered; the time to post a backlog of 100k events to a loopback
// receiver that only answers 200; and the rate at which the tool's receiver stores the
// uploader's batches.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/analytics/OutboxUploader.h"
#include "engine/net/WebRequestPump.h"
#include "engine/store/Outbox.h"
#include "tests/support/TestServer.h"
#include "tools/content/EventReceiver.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 100'000;
constexpr int kReceivedRows = 20'000;
constexpr int kQueryRounds = 200;
constexpr double kBoundSeconds = 120;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// rows events, the first `sent` of them already delivered.
bool Fill(const fs::path& file, int rows, int sent) {
    auto outbox = eng::Outbox::Open(file);
    if (!outbox) return false;
    std::vector<eng::OutboxRow> all;
    for (int i = 0; i < rows; ++i) {
        eng::OutboxRow row;
        row.eventId = std::to_string(1'000'000'000 + i) + "0123456789abcdefghijkl";
        row.service = i % 3 == 0 ? "app" : "product";
        row.kind = "event";
        row.name = "leave_mod";
        row.properties = R"({"mod_id":12,"duration":42.5,"apply_times":3,"tab_theme":"Rock"})";
        row.time = "2030-01-01T00:00:00.000+00:00";
        row.state = i < sent ? eng::OutboxState::Sent : eng::OutboxState::Pending;
        all.push_back(std::move(row));
    }
    return outbox->Append(all);
}

double PendingQueryMs(const fs::path& file) {
    if (!Fill(file, kRows, kRows / 2)) return -1;
    auto outbox = eng::Outbox::Open(file);
    if (!outbox) return -1;
    std::vector<double> rounds;
    for (int round = 0; round < kQueryRounds; ++round) {
        const double start = Now();
        const size_t read = outbox->Pending(eng::OutboxUploader::kBatchSize).size();
        rounds.push_back((Now() - start) * 1000);
        if (read != eng::OutboxUploader::kBatchSize) return -1;
    }
    std::sort(rounds.begin(), rounds.end());
    return rounds[rounds.size() / 2];
}

// Seconds to deliver every row of the outbox at file to baseUrl, polled as fast as it goes.
double Upload(const fs::path& file, const std::string& baseUrl) {
    auto uploader = eng::OutboxUploader::Create({file, baseUrl, "00112233445566778899aabbccddeeff", "bench", "1.0.0"});
    auto outbox = eng::Outbox::Open(file);
    if (!uploader || !outbox) return -1;
    const double start = Now();
    while (Now() - start < kBoundSeconds) {
        eng::WebRequestPump::Poll();
        uploader->Poll(Now());
        if (!uploader->inFlight() && outbox->Pending(1).empty()) return Now() - start;
    }
    std::fprintf(stderr, "upload did not finish within %.0f s\n", kBoundSeconds);
    return -1;
}

// A receiver that takes every batch and answers 200 at once.
class NullReceiver {
public:
    NullReceiver() {
        _server.server().set_tcp_nodelay(true);
        _server.server().Post("/batch/", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"status":1})", "application/json");
        });
        _server.Start();
    }
    std::string Url() const { return _server.Url(""); }

private:
    nettest::TestServer _server;
};

}  // namespace

int main() {
    const fs::path dir = fs::temp_directory_path() / ("vormel-bench-outbox-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const double query = PendingQueryMs(dir / "query.db");

    double upload = -1;
    if (Fill(dir / "upload.db", kRows, 0)) {
        NullReceiver receiver;
        upload = Upload(dir / "upload.db", receiver.Url());
    }

    double received = -1;
    if (Fill(dir / "receive.db", kReceivedRows, 0)) {
        EventReceiver receiver(dir / "received.db", 0);
        const double seconds = Upload(dir / "receive.db", "http://127.0.0.1:" + std::to_string(receiver.port()));
        if (seconds > 0) received = kReceivedRows / seconds;
    }
    eng::WebRequestPump::Shutdown();
    fs::remove_all(dir);
    std::printf("outbox_pending_query_ms: %.3f\n", query);
    std::printf("outbox_upload_100k_s: %.2f\n", upload);
    std::printf("receive_events_per_s: %.0f\n", received);
    return query < 0 || upload < 0 || received < 0 ? 1 : 0;
}
