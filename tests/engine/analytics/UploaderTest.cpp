/*
 * Sends stored events to a local HTTP server and checks both what arrives and what stays in the
 * outbox. RecordEvents fills the file, a Receiver answers the posts as the test decides, and Drive
 * polls the uploader and the request pump while it moves a test clock. Waits of minutes thus pass
 * in moments. The server's handler runs on another thread, so the clock is atomic and the
 * handler's records are written under a mutex.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <thread>

#include "engine/analytics/EventTime.h"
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
    // What one post gets back: an empty retryAfter sends no such header, and a delay of 0 answers
    // at once.
    struct Answer {
        Answer(int status, std::string retryAfter = "", int delayMs = 0)
            : status(status), retryAfter(std::move(retryAfter)), delayMs(delayMs) {}
        int status;
        std::string retryAfter;
        int delayMs;
    };
    explicit Receiver(std::function<Answer(int attempt)> answer) : _answer(std::move(answer)) {
        _server.server().Post("/batch/", [this](const httplib::Request& request, httplib::Response& response) {
            // Answer has no default constructor, so this one is a placeholder until the lock is
            // held.
            Answer answer(200);
            {
                // Released before the delay below, so the test thread can still count accepted
                // events while an answer is held back.
                std::lock_guard lock(_mutex);
                attemptTimes.push_back(now.load());
                // The time is added first, so attempts count from 1.
                answer = _answer(static_cast<int>(attemptTimes.size()));
            }
            if (answer.delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(answer.delayMs));
            response.status = answer.status;
            if (!answer.retryAfter.empty()) response.set_header("Retry-After", answer.retryAfter);
            // Integer division lets the whole 2xx range through; a refused post leaves its attempt
            // time but none of its events.
            if (response.status / 100 != 2) return;
            std::lock_guard lock(_mutex);
            const auto body = nlohmann::json::parse(request.body);
            apiKeys.insert(body["api_key"].get<std::string>());
            for (const auto& event : body["batch"]) accepted.push_back(event);
        });
        _server.Start();
    }
    ~Receiver() {
        eng::WebRequestPump::Shutdown();  // first: a kept-alive connection would hold the server's stop
    }
    std::string Base() const { return _server.Url("/"); }
    size_t AcceptedCount() {
        std::lock_guard lock(_mutex);
        return accepted.size();
    }

    // Test seconds, moved on by Drive and read by the handler for the attempt times.
    std::atomic<double> now = 0;
    std::mutex _mutex;
    std::vector<double> attemptTimes;
    std::vector<nlohmann::json> accepted;
    std::set<std::string> apiKeys;

private:
    std::function<Answer(int)> _answer;
    nettest::TestServer _server;  // last: stopped before what its handler writes
};

// The values come back in the posts as api_key, distinct_id and $app_version. The closing 7 is the
// number of days that finished rows are kept, which the pruning test depends on.
eng::OutboxUploader::Config UploadTo(const std::filesystem::path& file, const std::string& base) {
    return {file, base, "project-key", "device-1", "2.3.4", 7};
}

// count product events, and an app event after every 40th of them.
void RecordEvents(const std::filesystem::path& file, int count) {
    // Destroyed at the end of the function, which stores whatever is still queued before an
    // uploader opens the file.
    eng::OutboxWriter writer(file);
    for (int i = 0; i < count; ++i) {
        writer.Record("product", "event", "e" + std::to_string(i), eng::AnalyticsProperties{{"i", i}});
        // The event at index 0 counts too, so 120 events bring 3 app events (after 0, 40 and 80),
        // 60 bring 2 and 5 bring 1.
        if (i % 40 == 0) writer.Record("app", "event", "app_event", std::nullopt);
    }
}

// Advances test time in quarter seconds while nothing is in flight, until done() or a real-time bound.
template <class Done>
void Drive(eng::OutboxUploader& uploader, Receiver& receiver, double until, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // Waiting for the post in flight as well lets the uploader handle the last answer, so the row
    // states are final when the test opens the outbox. The 10 s of real time end a run that would
    // otherwise hang.
    while (!(done() && !uploader.inFlight()) && receiver.now < until && std::chrono::steady_clock::now() < deadline) {
        uploader.Poll(receiver.now);
        eng::WebRequestPump::Poll();
        // Test time stands still during a post, so the measured gaps between attempts come from
        // the uploader's waits and not from the network.
        if (uploader.inFlight()) std::this_thread::sleep_for(1ms);
        else receiver.now = receiver.now + 0.25;
    }
}

TEST(OutboxUploaderTest, DeliversEveryServiceInTheBatchFormatOnceInOrderAfterRetries) {
    testsupport::TempDir dir;
    RecordEvents(dir / "analytics.db", 120);
    Receiver receiver([](int attempt) {
        // The first refusal names no wait, so the uploader uses its own delay; the second asks for
        // 5 s.
        if (attempt == 1) return Receiver::Answer{503};
        if (attempt == 2) return Receiver::Answer{429, "5"};
        return Receiver::Answer{200};
    });
    auto uploader = eng::OutboxUploader::Create(UploadTo(dir / "analytics.db", receiver.Base()));
    ASSERT_TRUE(uploader);
    // The base already ends in a slash, which must not be doubled.
    EXPECT_EQ(uploader->url(), receiver.Base() + "batch/");

    Drive(*uploader, receiver, 60, [&] { return receiver.AcceptedCount() >= 123; });

    // Held to the end of the test, so AcceptedCount, which takes the same mutex, would block from
    // here on.
    std::lock_guard lock(receiver._mutex);
    ASSERT_EQ(receiver.accepted.size(), 123u);
    std::set<std::string> uuids;
    int product = 0;
    // The form of a random (version 4) UUID: the third group starts with 4 and the fourth with 8,
    // 9, a or b.
    const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    const std::regex timestamp(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
    for (const auto& event : receiver.accepted) {
        const auto& properties = event["properties"];
        EXPECT_EQ(event["distinct_id"], "device-1");
        EXPECT_EQ(properties["$app_version"], "2.3.4");
        EXPECT_EQ(properties["platform"], "linux");
        EXPECT_TRUE(std::regex_match(event["uuid"].get<std::string>(), uuid)) << event["uuid"];
        EXPECT_TRUE(std::regex_match(event["timestamp"].get<std::string>(), timestamp)) << event["timestamp"];
        uuids.insert(event["uuid"].get<std::string>());
        if (properties["service"] == "app") {
            EXPECT_EQ(event["event"], "app_event");
            continue;
        }
        // App events lie between the product events, so only these advance the counter; a gap, a
        // repeat or a swap breaks the match.
        EXPECT_EQ(event["event"], "e" + std::to_string(product));
        EXPECT_EQ(properties["i"], product);
        ++product;
    }
    EXPECT_EQ(product, 120);
    // As many different ids as events: the refused attempts left no duplicates.
    EXPECT_EQ(uuids.size(), 123u);
    EXPECT_EQ(receiver.apiKeys, std::set<std::string>{"project-key"});
    ASSERT_EQ(receiver.attemptTimes.size(), 5u);  // two refused, then batches of 50, 50 and 23
    EXPECT_GE(receiver.attemptTimes[1] - receiver.attemptTimes[0], 1.0);
    EXPECT_GE(receiver.attemptTimes[2] - receiver.attemptTimes[1], 5.0);  // as Retry-After asked
    // After a success the next batch follows without a retry wait.
    EXPECT_LT(receiver.attemptTimes[4] - receiver.attemptTimes[2], 1.0);
    // A success also sets the delay back to its start of 1 s.
    EXPECT_EQ(uploader->retryDelay(), 1.0);
    EXPECT_TRUE(eng::Outbox::Open(dir / "analytics.db")->Pending(50).empty());
}

// A user property becomes a "$set" event with the values nested under that key. Another record
// type is sent under its type as the event name, and its own name moves into the properties.
TEST(OutboxUploaderTest, UserPropertiesAndOtherRecordsTakeTheServersNames) {
    testsupport::TempDir dir;
    {
        eng::OutboxWriter writer(dir / "analytics.db");
        writer.Record("product", "user_set", "user_lt", eng::AnalyticsProperties{{"user_lt", 3}});
        writer.Record("attribution", "ad_revenue", "admob_sdk", eng::AnalyticsProperties{{"revenue", 0.01}});
    }
    Receiver receiver([](int) { return Receiver::Answer{200}; });
    auto uploader = eng::OutboxUploader::Create(UploadTo(dir / "analytics.db", receiver.Base()));
    Drive(*uploader, receiver, 10, [&] { return receiver.AcceptedCount() >= 2; });

    std::lock_guard lock(receiver._mutex);
    ASSERT_EQ(receiver.accepted.size(), 2u);
    EXPECT_EQ(receiver.accepted[0]["event"], "$set");
    EXPECT_EQ(receiver.accepted[0]["properties"]["$set"], nlohmann::json({{"user_lt", 3}}));
    EXPECT_EQ(receiver.accepted[1]["event"], "ad_revenue");
    EXPECT_EQ(receiver.accepted[1]["properties"]["name"], "admob_sdk");
    EXPECT_EQ(receiver.accepted[1]["properties"]["service"], "attribution");
}

// Only a 4xx that blames the batch drops it; a timeout, a rate limit and server errors are retried.
TEST(OutboxUploaderTest, OnlyRefusalsDropABatch) {
    for (const auto& [status, dropped] : {std::pair{400, true}, std::pair{404, true}, std::pair{413, true},
                                          std::pair{408, false}, std::pair{429, false}, std::pair{500, false}}) {
        SCOPED_TRACE(status);
        testsupport::TempDir dir;
        RecordEvents(dir / "analytics.db", 60);  // 62 rows: batches of 50 and 12
        // Only the first post gets the status under test; later ones succeed, so a retried batch
        // does arrive.
        Receiver receiver([status = status](int attempt) { return Receiver::Answer{attempt == 1 ? status : 200}; });
        auto uploader = eng::OutboxUploader::Create(UploadTo(dir / "analytics.db", receiver.Base()));
        eng::LogCapture log;

        // A dropped batch takes 50 of the 62 rows with it and leaves 12; a retried one loses
        // nothing.
        const size_t expected = dropped ? 12 : 62;
        Drive(*uploader, receiver, 10, [&] { return receiver.AcceptedCount() >= expected; });

        EXPECT_EQ(receiver.AcceptedCount(), expected);
        EXPECT_EQ(log.ContainsSubstring("50 records refused by the receiver and dropped"), dropped);
        // Holds for both outcomes, since dropped rows are no longer pending either and cannot
        // block the ones behind them.
        EXPECT_TRUE(eng::Outbox::Open(dir / "analytics.db")->Pending(50).empty());
    }
}

TEST(OutboxUploaderTest, NetworkErrorsKeepTheRowsAndDoubleTheWaitUpToAMinute) {
    testsupport::TempDir dir;
    RecordEvents(dir / "analytics.db", 5);
    // Never receives a post here; it lends Drive its clock and shuts the pump down at the end.
    Receiver receiver([](int) { return Receiver::Answer{200}; });
    const int closed = testsupport::FreeLoopbackPort();
    auto uploader =
        eng::OutboxUploader::Create(UploadTo(dir / "analytics.db", "http://127.0.0.1:" + std::to_string(closed)));
    eng::LogCapture log;

    std::vector<double> delays;
    // The condition never holds, so the run goes on for 400 test seconds and notes each new delay.
    // The steps up to 32 add up to 63 s, which leaves ample time to see that 60 takes the place of
    // 64 and stays.
    Drive(*uploader, receiver, 400, [&] {
        if (delays.empty() || delays.back() != uploader->retryDelay()) delays.push_back(uploader->retryDelay());
        return false;
    });

    EXPECT_EQ(delays, (std::vector<double>{1, 2, 4, 8, 16, 32, 60}));
    EXPECT_EQ(eng::Outbox::Open(dir / "analytics.db")->Pending(50).size(), 6u);
}

// A short run: the answer to the post in flight and the rest of the outbox are waited for at quit.
TEST(OutboxUploaderTest, FinishDeliversWhatIsPendingWithinItsWait) {
    testsupport::TempDir dir;
    RecordEvents(dir / "analytics.db", 100);  // 103 rows
    // The 50 ms delay keeps the first post unanswered while the test goes on to Finish.
    Receiver receiver([](int) { return Receiver::Answer{200, "", 50}; });
    auto uploader = eng::OutboxUploader::Create(UploadTo(dir / "analytics.db", receiver.Base()));
    uploader->Poll(0);
    ASSERT_TRUE(uploader->inFlight());

    // Nothing else polls from here on, so Finish has to move the requests along itself until the
    // outbox is empty.
    uploader->Finish(5.0);

    EXPECT_FALSE(uploader->inFlight());
    EXPECT_EQ(receiver.AcceptedCount(), 103u);
    // The first post took 50 rows and the second the other 53, so the last batch may exceed the
    // usual size.
    EXPECT_EQ(receiver.attemptTimes.size(), 2u);  // the batch in flight, then the rest in one
    EXPECT_TRUE(eng::Outbox::Open(dir / "analytics.db")->Pending(200).empty());
}

TEST(OutboxUploaderTest, FinishGivesUpAfterItsWaitAndKeepsTheRows) {
    testsupport::TempDir dir;
    RecordEvents(dir / "analytics.db", 3);
    // The answer takes three times as long as the 0.2 s that Finish is given.
    Receiver receiver([](int) { return Receiver::Answer{200, "", 600}; });
    auto uploader = eng::OutboxUploader::Create(UploadTo(dir / "analytics.db", receiver.Base()));
    eng::LogCapture log;

    uploader->Finish(0.2);

    EXPECT_TRUE(uploader->inFlight());
    EXPECT_TRUE(log.ContainsSubstring("4 records are sent again next run"));
    // Without an answer the rows stay pending, even if the receiver goes on to accept the post.
    EXPECT_EQ(eng::Outbox::Open(dir / "analytics.db")->Pending(50).size(), 4u);
}

TEST(OutboxUploaderTest, DeliveredRowsAreDeletedAfterTheRetentionWindow) {
    testsupport::TempDir dir;
    auto outbox = eng::Outbox::Open(dir / "analytics.db");
    // A fixed date keeps the ages exact: with 7 days kept the limit is 3 May, so 8 days ago is 2
    // May and goes, while 6 days ago is 4 May and stays.
    const auto now = eng::DateTime::FromParts(2024, 5, 10, 12);
    auto row = [&](const char* id, int daysAgo, eng::OutboxState state) {
        return eng::OutboxRow{
            0, id, "product", "event", id, std::nullopt, eng::EventTime::Stamp(now.AddDays(-daysAgo)), state};
    };
    ASSERT_TRUE(outbox->Append({row("old-sent", 8, eng::OutboxState::Sent),
                                row("old-refused", 8, eng::OutboxState::Rejected),
                                row("old-pending", 8, eng::OutboxState::Pending),
                                row("recent-sent", 6, eng::OutboxState::Sent),
                                {0, "legacy-sent", "app", "event", "legacy-sent", std::nullopt,
                                 "2024-05-01 09:00:00.000", eng::OutboxState::Sent}}));
    // No request is made: Prune works on the file alone, and the uploader is never polled.
    auto uploader = eng::OutboxUploader::Create(UploadTo(dir / "analytics.db", "http://127.0.0.1:9/"));

    uploader->Prune(now);

    std::vector<std::string> left;
    for (const auto& kept : outbox->Tail(0)) left.push_back(kept.eventId);
    // Age alone does not delete a row: the undelivered one stays, while sent and refused rows past
    // the limit go.
    EXPECT_EQ(left, (std::vector<std::string>{"old-pending", "recent-sent"}));
}

}  // namespace
