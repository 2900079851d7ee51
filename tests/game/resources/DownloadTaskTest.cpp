/*
 * Drives single downloads through DownTaskRunner against local servers and checks the bytes on
 * disk, the range asked for and how an attempt ends. Data goes to a file with .temp added to its
 * name and appears under the final name only once the download has succeeded. Engine time, passed
 * to Frame, feeds the stall check, while real time only bounds how long a test waits for sockets.
 * The network moves when the pump is polled, through the engine's frame hook or directly in
 * WaitFor. FaultServer offers paths that drop, stall or delay; RawServer sends the reply a test
 * writes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/net/TransferSink.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "game/resources/DownTask.h"
#include "game/resources/DownTaskRunner.h"
#include "game/resources/DownloadTaskHandler.h"
#include "tests/game/resources/RawServer.h"
#include "tests/game/resources/ResourceTestEnv.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NoiseBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace {

namespace fs = std::filesystem;
using nettest::FaultServer;
using testsupport::ReadFile;
using testsupport::WriteFile;

// A limit in real time for waiting loops; engine time has no part in it.
constexpr auto kRealBound = std::chrono::seconds(5);
constexpr float kFrame = 1.0f / 60;
const std::string kPath = "group/Tables/file";

// Larger than the 200 KiB receive buffer, so a download takes several chunks.
std::string Body(size_t size = 300000) { return testsupport::NoiseBytes(size, 12345); }

class DownloadTaskTest : public ::testing::Test {
protected:
    // With this hook each engine tick also polls the pump, so ticking is enough to move a transfer
    // on.
    DownloadTaskTest() {
        _engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    }
    // The pump goes first: its kept-alive connections would hold the server's workers.
    ~DownloadTaskTest() override { eng::WebRequestPump::Shutdown(); }

    // Serves _body, so a test that wants other content sets _body before calling this.
    FaultServer& Serve() {
        _server = std::make_unique<FaultServer>(_body);
        return *_server;
    }

    fs::path Cache() const { return _dir.path() / "vercache"; }
    fs::path Final() const { return Cache() / kPath; }
    fs::path Temp() const { return Cache() / (kPath + ".temp"); }

    // The task has no wantHash or wantSize, so the content is not compared with an expected one;
    // tests of that check build their own DownTask. The request starts when the runner is
    // constructed.
    std::unique_ptr<DownTaskRunner> Start(const std::string& url, bool download = true) {
        auto task = std::make_shared<DownTask>(url, kPath, "tag", download, nullptr, nullptr);
        return std::make_unique<DownTaskRunner>(task, Cache());
    }

    // Frames the way the queue does: pump, then the runner's stall check while unfinished.
    // Returns false when the runner gave up.
    bool Frame(DownTaskRunner& runner, float dt) {
        _engine.Tick(dt);
        // Update returns true when it gives up. A request that ended in this tick is not asked, so
        // its end is not mistaken for a stall.
        return runner.www().isDone() || !runner.Update(dt);
    }

    // Frames until the attempt ends, for servers that answer at once.
    void RunToEnd(DownTaskRunner& runner) {
        auto deadline = std::chrono::steady_clock::now() + kRealBound;
        while (!runner.www().isDone() && std::chrono::steady_clock::now() < deadline) {
            if (!Frame(runner, kFrame)) break;
            // A pass takes little more than a millisecond but adds 1/60 s of engine time. With no
            // byte arriving, a stall limit of about five seconds is used up after 300 passes, long
            // before kRealBound; a slow server therefore needs WaitFor.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        _engine.Tick(kFrame);
        // A fatal assertion ends only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(runner.www().isDone());
    }

    // Pumps the network without frame time passing, until pred holds.
    static bool WaitFor(const std::function<bool()>& pred) {
        auto deadline = std::chrono::steady_clock::now() + kRealBound;
        while (!pred() && std::chrono::steady_clock::now() < deadline) {
            eng::WebRequestPump::Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Asked once more, so a condition met by the last poll still counts after the deadline.
        return pred();
    }

    testsupport::TempDir _dir;
    eng::Engine _engine;
    std::string _body = Body();
    std::unique_ptr<FaultServer> _server;
};

TEST_F(DownloadTaskTest, DownloadsWholeFileThroughTempFile) {
    FaultServer& server = Serve();
    auto runner = Start(server.Url("/file"));
    RunToEnd(*runner);

    EXPECT_EQ(runner->www().result(), eng::WebResult::Success) << runner->www().error();
    // A fresh download sends a range too, starting at byte 0.
    EXPECT_EQ(server.ranges(), std::vector<std::string>{"bytes=0-"});
    EXPECT_EQ(ReadFile(Final()), _body);
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_EQ(std::string(runner->www().bytes().begin(), runner->www().bytes().end()), _body);
    EXPECT_EQ(runner->filePath(), Final());
    EXPECT_FLOAT_EQ(runner->www().downloadProgress(), 1.0f);
}

TEST_F(DownloadTaskTest, DroppedDownloadResumesFromTheBytesItHas) {
    FaultServer& server = Serve();
    auto first = Start(server.Url("/drop"));
    RunToEnd(*first);
    ASSERT_NE(first->www().result(), eng::WebResult::Success);
    EXPECT_FALSE(fs::exists(Final()));
    EXPECT_EQ(ReadFile(Temp()), _body.substr(0, 1000));

    auto second = Start(server.Url("/drop"));
    ASSERT_NE(second->handler(), nullptr);
    // The partial file is measured when the runner is built, before any frame runs, and its size
    // becomes the start of the range.
    EXPECT_EQ(second->handler()->LocalFileSize(), 1000u);
    RunToEnd(*second);

    EXPECT_EQ(second->www().result(), eng::WebResult::Success) << second->www().error();
    EXPECT_EQ(server.ranges(), (std::vector<std::string>{"bytes=0-", "bytes=1000-"}));
    EXPECT_EQ(ReadFile(Final()), _body);
    EXPECT_FALSE(fs::exists(Temp()));
}

// The part on disk from an earlier attempt counts towards the check: a good part passes, a part
// that went bad on disk fails though every byte that arrives is right.
TEST_F(DownloadTaskTest, ResumedDownloadIsCheckedOverThePartOnDiskAndTheRest) {
    std::string damaged = _body.substr(0, 1000);
    // One bit changes and the size stays 1000, so only the hash can notice it.
    damaged[10] ^= 1;
    struct Case {
        const char* what;
        std::string partial;
        bool succeeds;
    };
    FaultServer& server = Serve();
    for (const Case& c : {Case{"good part", _body.substr(0, 1000), true}, Case{"damaged part", damaged, false}}) {
        SCOPED_TRACE(c.what);
        fs::remove(Final());
        WriteFile(Temp(), c.partial);
        auto task = std::make_shared<DownTask>(server.Url("/file"), kPath, "tag", true, nullptr, nullptr);
        task->wantHash = restest::HashOf(_body);
        task->wantSize = static_cast<int64_t>(_body.size());
        DownTaskRunner runner(task, Cache());
        RunToEnd(runner);

        EXPECT_EQ(server.ranges().back(), "bytes=1000-");
        // Gone in both cases. If a damaged part were kept, the next attempt would resume behind
        // the same bad bytes and fail again.
        EXPECT_FALSE(fs::exists(Temp()));
        if (c.succeeds) {
            EXPECT_EQ(runner.www().result(), eng::WebResult::Success) << runner.www().error();
            EXPECT_EQ(ReadFile(Final()), _body);
            EXPECT_EQ(std::string(runner.www().bytes().begin(), runner.www().bytes().end()), _body);
            EXPECT_EQ(runner.handler()->FileHash(), restest::HashOf(_body));
        } else {
            EXPECT_NE(runner.www().error().find("does not match"), std::string::npos) << runner.www().error();
            EXPECT_FALSE(fs::exists(Final()));
        }
    }
}

// Over the in-memory cap the file is used from disk: the data stays empty, the check and the
// hash cover a part on disk larger than one read.
TEST_F(DownloadTaskTest, LargeResumedDownloadIsCheckedWithoutBeingHeld) {
    _body = Body(eng::DownloadHandler::kMaxReserve + 300000);
    // 2097152 + 12345 = 2109497 bytes are already on disk, so the request has to ask for
    // bytes=2109497-.
    const size_t partial = (2u << 20) + 12345;
    FaultServer& server = Serve();
    WriteFile(Temp(), _body.substr(0, partial));
    auto task = std::make_shared<DownTask>(server.Url("/file"), kPath, "tag", true, nullptr, nullptr);
    task->wantHash = restest::HashOf(_body);
    task->wantSize = static_cast<int64_t>(_body.size());
    DownTaskRunner runner(task, Cache());
    RunToEnd(runner);

    EXPECT_EQ(runner.www().result(), eng::WebResult::Success) << runner.www().error();
    EXPECT_EQ(server.ranges(), std::vector<std::string>{"bytes=" + std::to_string(partial) + "-"});
    // Compared inside EXPECT_TRUE, so a mismatch does not print two bodies of this size.
    EXPECT_TRUE(ReadFile(Final()) == _body);
    EXPECT_TRUE(runner.www().bytes().empty());
    EXPECT_EQ(runner.handler()->FileHash(), restest::HashOf(_body));
    EXPECT_EQ(runner.handler()->CurFileSize(), _body.size());
}

// Each attempt gets about five seconds of engine time without a byte. In frames of half a second
// an attempt can overrun by one frame, so three take between 15 and 16.5 seconds, within the
// checked 15 to 17.
TEST_F(DownloadTaskTest, SilentServerIsTriedThreeTimesThenGivenUp) {
    FaultServer& server = Serve();
    auto runner = Start(server.Url("/stall"));
    float frameTime = 0;
    bool running = true;
    // Sixty frames are 30 seconds, an upper limit in case the runner does not give up.
    for (int frame = 0; running && frame < 60; ++frame) {
        // Each attempt must have reached the server before its stall time runs.
        int attempt = DownTaskRunner::mCounterNum - runner->counter() + 1;
        // counter() goes down with each retry, so attempt is 1 while it equals mCounterNum and 2
        // after the first retry. The wait costs no engine time; without it, frames could use up an
        // attempt that had not reached the server, and hits() would fall short of 3.
        ASSERT_TRUE(WaitFor([&] { return server.hits() >= attempt; }));
        running = Frame(*runner, 0.5f);
        frameTime += 0.5f;
    }

    EXPECT_FALSE(running);
    EXPECT_GE(frameTime, 15.0f);
    EXPECT_LE(frameTime, 17.0f);
    EXPECT_EQ(server.hits(), 3);
    EXPECT_TRUE(runner->www().isDone());
    EXPECT_EQ(runner->www().error(), "Request aborted");
}

// The stall check covers only the time up to the first byte; after that a transfer may pause
// without being aborted.
TEST_F(DownloadTaskTest, FirstByteAfterFourSecondsIsNeverAbortedHoweverSlow) {
    FaultServer& server = Serve();
    auto runner = Start(server.Url("/late"));
    ASSERT_TRUE(WaitFor([&] { return server.hits() == 1; }));
    // Eight frames of half a second make four seconds, just short of the stall limit.
    for (int frame = 0; frame < 8; ++frame) ASSERT_TRUE(Frame(*runner, 0.5f));

    server.firstByte.Open();
    // The byte must be in before more engine time passes: the forty frames below are 20 seconds,
    // longer than all three attempts at a silent server.
    ASSERT_TRUE(WaitFor([&] { return runner->www().downloadedBytes() > 0; }));
    // Far past the stall limit with no further byte.
    for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(Frame(*runner, 0.5f));
    EXPECT_FALSE(runner->www().isDone());

    server.rest.Open();
    RunToEnd(*runner);
    EXPECT_EQ(runner->www().result(), eng::WebResult::Success) << runner->www().error();
    // One hit and an untouched counter show that the attempt was not restarted.
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(runner->counter(), DownTaskRunner::mCounterNum);
    EXPECT_EQ(ReadFile(Final()), _body);
}

TEST_F(DownloadTaskTest, RangePastTheEndAnswers416AndCleanTempStartsOver) {
    FaultServer& server = Serve();
    // The partial file already holds all 300000 bytes, so the request asks for bytes=300000- while
    // the last byte is number 299999, and the answer is 416. The file is left as it is, so a new
    // attempt would ask for the same range until CleanTemp removes it.
    WriteFile(Temp(), _body);
    auto runner = Start(server.Url("/file"));
    RunToEnd(*runner);

    EXPECT_NE(runner->www().error().find("HTTP/1.1 416 Range"), std::string::npos) << runner->www().error();
    EXPECT_EQ(ReadFile(Temp()), _body);
    runner->CleanTemp();
    EXPECT_FALSE(fs::exists(Temp()));

    auto again = Start(server.Url("/file"));
    RunToEnd(*again);
    EXPECT_EQ(server.ranges().back(), "bytes=0-");
    EXPECT_EQ(ReadFile(Final()), _body);
}

// Builds a complete answer whose Content-Length fits the body. Each extra header must bring its
// own line end, since Content-Length follows directly.
std::string Reply(const std::string& statusLine, const std::string& headers, const std::string& body) {
    return "HTTP/1.1 " + statusLine + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Error pages never reach the partial file, 400 included.
TEST_F(DownloadTaskTest, HttpErrorKeepsPartialFileUntouched) {
    for (std::string status : {"404 Not Found", "400 Bad Request", "500 Internal Server Error"}) {
        SCOPED_TRACE(status);
        WriteFile(Temp(), _body.substr(0, 1000));
        rawtest::RawServer server([&](const std::string&) { return Reply(status, "", "<html>error page</html>"); });
        auto runner = Start(server.Url("/file"));
        RunToEnd(*runner);
        EXPECT_EQ(runner->www().error(), "HTTP/1.1 " + status);
        // The 1000 bytes have to survive unchanged, because a later attempt resumes behind them.
        EXPECT_EQ(ReadFile(Temp()), _body.substr(0, 1000));
        EXPECT_FALSE(fs::exists(Final()));
    }
}

// Answers a well-behaved library never gives: each must end in the true file or in a failure
// that leaves no damaged final file.
TEST_F(DownloadTaskTest, ServerThatIgnoresOrMisstatesRangesNeverCorruptsTheFile) {
    const std::string n = std::to_string(_body.size());
    struct Case {
        const char* name;
        std::string partial;  // already in the temporary file
        std::string reply;
        bool succeeds;
    };
    // The partial files are chosen so that a wrong join shows. The 1000 x are not part of the body
    // and must be dropped on a 200. A reply from byte 500 overlaps 1000 stored bytes by 500;
    // simply appended it would make 300500 bytes. One from byte 2000 would leave a gap of 1000
    // bytes. In the chunked body, 64 is hexadecimal for 100 bytes, and zz is not a valid size.
    const std::vector<Case> cases = {
        {"200 to a ranged request starts over", std::string(1000, 'x'), Reply("200 OK", "", _body), true},
        {"earlier Content-Range start rewinds", _body.substr(0, 1000),
         Reply("206 Partial Content", "Content-Range: bytes 500-" + std::to_string(_body.size() - 1) + "/" + n + "\r\n",
               _body.substr(500)),
         true},
        {"Content-Range start past the partial file is refused", _body.substr(0, 1000),
         Reply("206 Partial Content",
               "Content-Range: bytes 2000-" + std::to_string(_body.size() - 1) + "/" + n + "\r\n", _body.substr(2000)),
         false},
        {"broken chunked body", "",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n64\r\n" + _body.substr(0, 100) +
             "\r\nzz\r\n" + _body.substr(100, 50),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(Final());
        // A partial file left by the case before would change the range that is asked for.
        fs::remove(Temp());
        if (!c.partial.empty()) WriteFile(Temp(), c.partial);
        rawtest::RawServer server([&](const std::string&) { return c.reply; });
        auto runner = Start(server.Url("/file"));
        RunToEnd(*runner);

        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_NE(server.requests()[0].find("Range: bytes=" + std::to_string(c.partial.size()) + "-\r\n"),
                  std::string::npos);
        if (c.succeeds) {
            EXPECT_EQ(runner->www().result(), eng::WebResult::Success) << runner->www().error();
            EXPECT_EQ(ReadFile(Final()), _body);
            EXPECT_EQ(runner->handler() ? runner->handler()->FileSize() : _body.size(), _body.size());
        } else {
            EXPECT_NE(runner->www().result(), eng::WebResult::Success);
            EXPECT_FALSE(fs::exists(Final()));
            // A failed case keeps what was right: the 100 bytes of the one good chunk, or the
            // earlier partial file unchanged.
            EXPECT_EQ(ReadFile(Temp()), c.partial.empty() ? _body.substr(0, 100) : c.partial);
        }
    }
}

TEST_F(DownloadTaskTest, HandlerMeasuresProgressAndSpeedOnEngineTime) {
    // This request is not sent: the test plays the transfer's part and calls the handler by hand.
    auto request = eng::WebRequest::Get("http://127.0.0.1:1/unsent");
    DownloadTaskHandler handler(Final(), *request);
    EXPECT_EQ(handler.GetProgress(), 0.0f);

    int started = 0;
    handler.StartDownloadEvent.push_back([&] { ++started; });
    // What the transfer does once the answer's head is read, then what the pump tells the handler.
    eng::ResponseHead head;
    head.code = 200;
    head.contentLength = 3072;
    ASSERT_TRUE(handler.sink()->Begin(head));
    handler.ReceiveContentLength(3072);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(handler.FileSize(), 3072u);
    // One second passes before the data comes. 1536 bytes are 1.5 KiB, so the speed is 1.5, and
    // 1536 of 3072 bytes give a progress of 0.5.
    _engine.Tick(1.0f);
    std::vector<uint8_t> chunk(1536, 7);
    ASSERT_TRUE(handler.ReceiveData(chunk));
    handler.ReceiveProgress();
    EXPECT_FLOAT_EQ(handler.Speed(), 1.5f);
    EXPECT_FLOAT_EQ(handler.GetProgress(), 0.5f);
    // Clean resets the speed but leaves the partial file, so the received bytes can still be
    // resumed from.
    handler.Clean();
    EXPECT_EQ(handler.Speed(), 0.0f);
    EXPECT_EQ(fs::file_size(Temp()), 1536u);
}

// This task does not download to a file; its answer goes to the completion callback. Complete has
// to catch what the callback throws, log its text and still mark the task as done.
TEST_F(DownloadTaskTest, ThrowingCompletionIsContainedAndLogged) {
    FaultServer& server = Serve();
    int calls = 0;
    auto task = std::make_shared<DownTask>(
        server.Url("/file"), kPath, "tag", false,
        [&](eng::WebRequest&, const std::string& tag) {
            ++calls;
            EXPECT_EQ(tag, "tag");
            throw std::runtime_error("bad manifest line");
        },
        nullptr);
    DownTaskRunner runner(task, Cache());
    RunToEnd(runner);

    // Created after the transfer, so it captures only what is logged from Complete onwards.
    eng::LogCapture log;
    EXPECT_NO_THROW(runner.Complete());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(task->isDone);
    EXPECT_TRUE(log.ContainsSubstring("bad manifest line"));
    EXPECT_FALSE(fs::exists(Final()));  // not a download: nothing written
}

// The claimed length is the server's word: a gigabyte claimed reserves no gigabyte.
TEST_F(DownloadTaskTest, ClaimedLengthReservesAtMostTheBufferCap) {
    rawtest::RawServer server([&](const std::string&) {
        return "HTTP/1.1 200 OK\r\nContent-Length: 1073741824\r\nConnection: close\r\n\r\n" + _body.substr(0, 1000);
    });
    auto runner = Start(server.Url("/file"));
    DownloadTaskHandler* handler = runner->handler();
    ASSERT_NE(handler, nullptr);
    RunToEnd(*runner);
    EXPECT_NE(runner->www().result(), eng::WebResult::Success);
    EXPECT_LE(handler->bytes().capacity(), eng::DownloadHandler::kMaxReserve);
    // Only 1000 of the 1073741824 claimed bytes arrive, so the transfer fails as too short, but
    // what came stays in the partial file.
    EXPECT_EQ(ReadFile(Temp()), _body.substr(0, 1000));
}

// A finished download that differs from what it was asked for never replaces the file.
TEST_F(DownloadTaskTest, DownloadThatDiffersFromItsListEntryLeavesTheFinalFileAlone) {
    const std::string good = _body.substr(0, 5000);
    std::string flipped = good;
    // The size stays 5000, so only the hash can tell. The short body is sent with a Content-Length
    // of 4990 that fits it, so the transfer itself ends normally and the comparison with wantHash
    // and wantSize has to refuse it.
    flipped[2000] ^= 1;
    struct Case {
        const char* what;
        std::string body;
    };
    for (const Case& c : {Case{"one byte changed", flipped}, Case{"error page with 200", "<html>oops</html>"},
                          Case{"ten bytes short", good.substr(0, good.size() - 10)}}) {
        SCOPED_TRACE(c.what);
        WriteFile(Final(), "the good cached copy");
        rawtest::RawServer server([&](const std::string&) { return Reply("200 OK", "", c.body); });
        auto task = std::make_shared<DownTask>(server.Url("/file"), kPath, "tag", true, nullptr, nullptr);
        task->wantHash = eng::Hash::Sha1Base64({reinterpret_cast<const uint8_t*>(good.data()), good.size()});
        task->wantSize = static_cast<int64_t>(good.size());
        DownTaskRunner runner(task, Cache());
        RunToEnd(runner);
        EXPECT_EQ(runner.www().result(), eng::WebResult::DataProcessingError);
        EXPECT_NE(runner.www().error().find("does not match"), std::string::npos) << runner.www().error();
        EXPECT_EQ(ReadFile(Final()), "the good cached copy");
        // A body that failed the check is dropped, so a later attempt does not resume from it.
        EXPECT_FALSE(fs::exists(Temp()));
    }
}

// The path climbs out of vercache into the test's own folder. It is refused before a request
// reaches the server, hence no hits, and neither the final nor the partial name may appear there.
TEST_F(DownloadTaskTest, DownloadPathOutsideTheCacheIsRefused) {
    FaultServer& server = Serve();
    auto task = std::make_shared<DownTask>(server.Url("/file"), "../outside", "tag", true, nullptr, nullptr);
    DownTaskRunner runner(task, Cache());
    RunToEnd(runner);
    EXPECT_NE(runner.www().result(), eng::WebResult::Success);
    EXPECT_EQ(server.hits(), 0);
    EXPECT_FALSE(fs::exists(_dir.path() / "outside"));
    EXPECT_FALSE(fs::exists(_dir.path() / "outside.temp"));
}

// Listeners are keyed by the pointer. Adding one under &a again drops the first entry and puts the
// new one at the end, so the order is bA, not ab or Ab.
TEST(DownTaskSlot, ListenerAddedTwiceRunsOnceAtTheEnd) {
    DownTask task("u", "p", "t", false, nullptr, nullptr);
    std::string order;
    int a = 0, b = 0;
    task.AddProgressListener(&a, [&](float) { order += "a"; });
    task.AddProgressListener(&b, [&](float) { order += "b"; });
    task.AddProgressListener(&a, [&](float) { order += "A"; });
    task.OnProgress(0.25f);
    EXPECT_EQ(order, "bA");
    EXPECT_EQ(task.progress, 0.25f);

    // Assigning onProgress replaces the listeners added before: the second call adds only !, where
    // kept listeners would have given bAbA!.
    task.onProgress = [&](float) { order += "!"; };
    task.OnProgress(1);
    EXPECT_EQ(order, "bA!");
}

}  // namespace
