/*
 * Checks that WebRequestPump limits how much one Poll hands to a slow receiver without losing data
 * or holding up other requests. The receiver sleeps past the step's budget on each chunk, and the
 * tests call Poll themselves and compare the chunk count before and after. The body follows a
 * formula, so the received bytes can be checked for loss and order. The pump is static, so
 * TearDown shuts it down after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "engine/net/DownloadHandler.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace {

using eng::WebRequest;
using eng::WebRequestPump;
using eng::WebResult;

constexpr size_t kChunk = 16 * 1024;
// 64 chunks of 16 KiB, 1 MiB in all.
constexpr size_t kBodySize = 64 * kChunk;
// Bounds the polling loops, so a stuck transfer fails a check instead of hanging the test.
constexpr int kMaxPolls = 2000;

std::string Body() {
    std::string body(kBodySize, '\0');
    // i * 7 alone repeats every 256 bytes, which would make all chunks alike. i / 4093 grows by
    // about 4 per chunk, so swapped chunks no longer compare equal.
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>((i * 7 + i / 4093) & 0xFF);
    return body;
}

// Takes longer over each chunk than a whole pump step may spend, so every step past its first
// chunk runs over budget.
class SlowReceiver : public eng::DownloadHandlerScript {
public:
    // The size given to the base class is the most that one ReceiveData call may get.
    SlowReceiver() : DownloadHandlerScript(kChunk) {}
    bool ReceiveData(std::span<const uint8_t> chunk) override {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(2 * WebRequestPump::kPollBudgetMs));
        largestChunk = std::max(largestChunk, chunk.size());
        ++chunks;
        data.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return true;
    }
    std::string data;
    size_t largestChunk = 0;
    int chunks = 0;
};

// The request owns the receiver, so the plain pointer is good only while the request is kept.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    SlowReceiver* receiver;
};

Transfer StartSlow(const std::string& url) {
    auto request = WebRequest::Get(url);
    auto receiver = std::make_unique<SlowReceiver>();
    // Taken before the move, which leaves the unique_ptr empty.
    auto* raw = receiver.get();
    request->SetDownloadHandler(std::move(receiver));
    request->Send();
    return {request, raw};
}

class PumpBudgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        _server.server().Get("/body", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Body(), "application/octet-stream");
        });
        _server.server().Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("small answer", "text/plain");
        });
        _server.Start();
    }
    // Runs before the members are destroyed, so the pump stops while the server still exists.
    void TearDown() override { WebRequestPump::Shutdown(); }

    nettest::TestServer _server;
};

// Over HTTP a step hands over at most the chunk it began with and the one that was held back;
// a file:// read is never held back, and both arrive whole and in order.
TEST_F(PumpBudgetTest, SlowReceiverGetsEveryByteInOrderAFewChunksPerStep) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "body.bin", Body());
    const std::pair<std::string, bool> cases[] = {
        {_server.Url("/body"), true},
        {"file://" + (dir / "body.bin").string(), false},
    };
    for (const auto& [url, paced] : cases) {
        auto [request, receiver] = StartSlow(url);
        int mostPerStep = 0;
        int polls = 0;
        for (; !request->isDone() && polls < kMaxPolls; ++polls) {
            // The difference across a single Poll is the number of chunks that step handed over.
            const int before = receiver->chunks;
            WebRequestPump::Poll();
            mostPerStep = std::max(mostPerStep, receiver->chunks - before);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        WebRequestPump::Poll();
        ASSERT_EQ(request->result(), WebResult::Success) << url << ": " << request->error();
        // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 1 MiB.
        EXPECT_TRUE(receiver->data == Body()) << url;
        EXPECT_EQ(request->downloadedBytes(), kBodySize) << url;
        EXPECT_LE(receiver->largestChunk, kChunk) << url;
        if (paced) {
            EXPECT_LE(mostPerStep, 2) << url;
            // With at most 2 chunks a step, 64 chunks need at least 32 polls. Fewer would mean
            // that the budget was not kept.
            EXPECT_GE(polls, static_cast<int>(kBodySize / kChunk) / 2) << url;
        }
        EXPECT_TRUE(WebRequestPump::Idle()) << url;
    }
}

// A short answer is never queued behind a download that spends every step's budget, and a
// download aborted while held back ends cleanly.
TEST_F(PumpBudgetTest, SmallRequestFinishesWhileALargeOneIsHeldBack) {
    auto [large, receiver] = StartSlow(_server.Url("/body"));
    // Waits for two chunks, so the large download is known to be under way before the small one
    // starts.
    for (int polls = 0; receiver->chunks < 2 && polls < kMaxPolls; ++polls) {
        WebRequestPump::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GE(receiver->chunks, 2);

    auto small = WebRequest::Get(_server.Url("/small"));
    small->Send();
    ASSERT_TRUE(nettest::WaitDone(*small));
    EXPECT_EQ(small->result(), WebResult::Success);
    EXPECT_EQ(small->text(), "small answer");
    EXPECT_FALSE(large->isDone()) << "the large download ran out of budget every step";
    // The download is unfinished, so what has arrived must equal the same number of bytes from the
    // start of the body.
    EXPECT_EQ(receiver->data, Body().substr(0, receiver->data.size()));

    int calls = 0;
    // Set while the download is still running, so the abort has to trigger it, and exactly once.
    large->OnComplete([&](WebRequest&) { ++calls; });
    large->Abort();
    WebRequestPump::Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(large->error(), "Request aborted");
    EXPECT_TRUE(WebRequestPump::Idle());
}

}  // namespace
