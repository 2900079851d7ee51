#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "engine/analytics/OutboxUploader.h"
#include "engine/analytics/OutboxWriter.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/store/Outbox.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace {

using namespace std::chrono_literals;

// An in-process receiver on 127.0.0.1 that answers each post with the status the test chooses,
// keeping what it accepted and the (test) time of every attempt.
class Receiver {
public:
    explicit Receiver(std::function<int(int attempt)> status) : _status(std::move(status)) {
        _server.server().Post("/collect/", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(_mutex);
            attemptTimes.push_back(now.load());
            response.status = _status(static_cast<int>(attemptTimes.size()));
            if (response.status / 100 != 2) return;
            const auto body = nlohmann::json::parse(request.body);
            appIds.insert(body["app_id"].get<std::string>());
            for (const auto& event : body["events"])
                accepted.emplace_back(event["event_id"].get<std::string>(), event["name"].get<std::string>());
        });
        _server.Start();
    }
    ~Receiver() {
        eng::WebRequestPump::Shutdown();  // first: a kept-alive connection would hold the server's stop
    }
    std::string Url() const { return _server.Url("/collect/"); }

    std::atomic<double> now = 0;
    std::mutex _mutex;
    std::vector<double> attemptTimes;
    std::vector<std::pair<std::string, std::string>> accepted;  // event id, name
    std::set<std::string> appIds;

private:
    std::function<int(int)> _status;
    nettest::TestServer _server;  // last: stopped before what its handler writes
};

void RecordEvents(const std::filesystem::path& file, int count) {
    eng::OutboxWriter writer(file);
    for (int i = 0; i < count; ++i) {
        writer.Record("product", "event", "e" + std::to_string(i), eng::AnalyticsProperties{{"i", i}});
        if (i % 40 == 0) writer.Record("app", "event", "not_uploaded", std::nullopt);
    }
}

// Advances test time in quarter seconds while nothing is in flight, until done() or a real-time bound.
template <class Done>
void Drive(eng::OutboxUploader& uploader, Receiver& receiver, double until, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!(done() && !uploader.inFlight()) && receiver.now < until && std::chrono::steady_clock::now() < deadline) {
        uploader.Poll(receiver.now);
        eng::WebRequestPump::Poll();
        if (uploader.inFlight())
            std::this_thread::sleep_for(1ms);
        else
            receiver.now = receiver.now + 0.25;
    }
}

TEST(OutboxUploaderTest, RetriesAfterServerErrorsWithBackoffAndDeliversEveryEventOnceInOrder) {
    testsupport::TempDir dir;
    RecordEvents(dir / "analytics.db", 120);
    Receiver receiver([](int attempt) { return attempt <= 2 ? 503 : 200; });
    auto uploader = eng::OutboxUploader::Create({dir / "analytics.db", receiver.Url(), "project-key", "product"});
    ASSERT_TRUE(uploader);

    Drive(*uploader, receiver, 60, [&] {
        std::lock_guard lock(receiver._mutex);
        return receiver.accepted.size() >= 120;
    });

    std::lock_guard lock(receiver._mutex);
    ASSERT_EQ(receiver.accepted.size(), 120u);
    std::set<std::string> ids;
    for (size_t i = 0; i < receiver.accepted.size(); ++i) {
        EXPECT_EQ(receiver.accepted[i].second, "e" + std::to_string(i));
        ids.insert(receiver.accepted[i].first);
    }
    EXPECT_EQ(ids.size(), 120u);
    EXPECT_EQ(receiver.appIds, std::set<std::string>{"project-key"});
    ASSERT_EQ(receiver.attemptTimes.size(), 5u);  // two refused, then batches of 50, 50 and 20
    EXPECT_GE(receiver.attemptTimes[1] - receiver.attemptTimes[0], 1.0);
    EXPECT_GE(receiver.attemptTimes[2] - receiver.attemptTimes[1], 2.0);
    EXPECT_LT(receiver.attemptTimes[4] - receiver.attemptTimes[2], 1.0);
    EXPECT_EQ(uploader->retryDelay(), 1.0);

    auto outbox = eng::Outbox::Open(dir / "analytics.db");
    EXPECT_TRUE(outbox->Pending("product", 50).empty());
    EXPECT_EQ(outbox->Pending("app", 50).size(), 3u);
}

TEST(OutboxUploaderTest, ARefusedBatchIsDroppedWithALogLine) {
    testsupport::TempDir dir;
    RecordEvents(dir / "analytics.db", 60);
    Receiver receiver([](int attempt) { return attempt == 1 ? 400 : 200; });
    auto uploader = eng::OutboxUploader::Create({dir / "analytics.db", receiver.Url(), "k", "product"});
    eng::LogCapture log;

    Drive(*uploader, receiver, 10, [&] {
        std::lock_guard lock(receiver._mutex);
        return receiver.accepted.size() >= 10;
    });

    std::lock_guard lock(receiver._mutex);
    ASSERT_EQ(receiver.accepted.size(), 10u);
    EXPECT_EQ(receiver.accepted.front().second, "e50");
    EXPECT_TRUE(log.ContainsSubstring("50 records refused by the receiver and dropped"));
    EXPECT_TRUE(eng::Outbox::Open(dir / "analytics.db")->Pending("product", 50).empty());
}

TEST(OutboxUploaderTest, NetworkErrorsKeepTheRowsAndDoubleTheWaitUpToAMinute) {
    testsupport::TempDir dir;
    RecordEvents(dir / "analytics.db", 5);
    Receiver receiver([](int) { return 200; });
    const int closed = testsupport::FreeLoopbackPort();
    auto uploader = eng::OutboxUploader::Create(
        {dir / "analytics.db", "http://127.0.0.1:" + std::to_string(closed) + "/collect/", "k", "product"});
    eng::LogCapture log;

    std::vector<double> delays;
    Drive(*uploader, receiver, 400, [&] {
        if (delays.empty() || delays.back() != uploader->retryDelay()) delays.push_back(uploader->retryDelay());
        return false;
    });

    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 32, 60}));
    EXPECT_EQ(eng::Outbox::Open(dir / "analytics.db")->Pending("product", 50).size(), 5u);
}

}  // namespace
