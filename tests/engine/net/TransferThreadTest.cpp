/*
 * Checks how downloads are split between a transfer thread, which receives bytes and writes files,
 * and the main thread, which gets the handler steps and completion callbacks from Poll. The
 * fixture serves one 3 MiB body in two ways: at once from /blob, or from /held, which stops after
 * 256 KiB until a gate is opened. The gate lets a test abort or shut down at a moment when the
 * transfer is surely unfinished. The tests then look at the recorded steps, the partial file on
 * disk and the callback counts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/net/DownloadHandlerFile.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "tests/support/FaultServer.h"
#include "tests/support/NoiseBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace transferthreadtest {

namespace fs = std::filesystem;
using eng::WebRequest;
using eng::WebRequestPump;
using eng::WebResult;

constexpr size_t kBodySize = 3u << 20;
constexpr size_t kHeldAfter = 256u << 10;  // what /held sends before it waits
constexpr size_t kReceiveBuffer = 64u << 10;
// Upper limit for each wait, so a stuck transfer fails its test instead of blocking the run.
constexpr auto kBound = std::chrono::seconds(5);

std::string Body() { return testsupport::NoiseBytes(kBodySize, 99); }

std::string HashOf(const std::string& text) {
    return eng::Hash::Sha1Base64({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// True once pred holds, looked at every millisecond within the bound; never polls the pump.
bool Within(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!pred() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Evaluates once more after the loop, so a condition that came true during the last sleep
    // still counts.
    return pred();
}

// Polls the pump until pred holds, within the bound.
bool PollUntil(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!pred() && std::chrono::steady_clock::now() < deadline) {
        // Steps and completion callbacks run inside this call, on the thread of the test.
        WebRequestPump::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

// Notes each step the pump hands it, with the thread it came on.
class RecordingFile : public eng::DownloadHandlerFile {
public:
    RecordingFile(fs::path path, WebRequest& request, std::vector<std::string>& steps)
        : DownloadHandlerFile(std::move(path), request, kReceiveBuffer), _steps(steps) {}
    void ReceiveContentLength(uint64_t) override { Note("length"); }
    void ReceiveProgress() override {
        // Runs of progress are folded into one entry, because how many there are depends on
        // timing. Folded calls don't reach Note, so their thread isn't recorded either.
        if (_steps.empty() || _steps.back() != "progress") Note("progress");
    }
    void CompleteContent() override { Note("complete"); }
    std::vector<std::thread::id> threads;

private:
    void Note(const std::string& step) {
        _steps.push_back(step);
        threads.push_back(std::this_thread::get_id());
    }
    // Belongs to the test and has to outlive this handler; the completion callback appends to the
    // same list, which puts both kinds of step in one order.
    std::vector<std::string>& _steps;
};

class TransferThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        _server.server().Get("/blob", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(_body, "application/octet-stream");
        });
        // The first kHeldAfter bytes, then the rest once the test opens the gate.
        _server.server().Get("/held", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(_body.size(), "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         // The first call starts at offset 0 and sends up to
                                         // 262,144 bytes. A call at or past that offset blocks a
                                         // server thread until the gate opens, then sends from
                                         // there to the end, 2,883,584 bytes if it starts exactly
                                         // at the mark.
                                         if (offset >= kHeldAfter) _gate.Wait();
                                         const size_t end = offset < kHeldAfter ? kHeldAfter : _body.size();
                                         sink.write(_body.data() + offset, std::min(length, end - offset));
                                         return true;
                                     });
        });
        _server.Start();
    }
    void TearDown() override {
        WebRequestPump::Shutdown();
        // A /held handler may still be blocked in Wait, for instance when an assertion ended the
        // test early. Opening the gate lets it return, so that the server can stop when the
        // fixture is destroyed.
        _gate.Open();
    }

    std::string _body = Body();
    testsupport::TempDir _dir;
    nettest::Gate _gate;
    nettest::TestServer _server;  // last: stopped before the state its handlers use goes
};

// Bodies arrive while the main thread does nothing; what the program sees comes on the main
// thread, each request's steps in order, from Poll.
TEST_F(TransferThreadTest, BodiesArriveBetweenPollsAndEveryStepComesOnTheMainThreadInOrder) {
    constexpr int kRequests = 3;
    std::vector<std::shared_ptr<WebRequest>> requests;
    std::vector<RecordingFile*> files;
    // Sized in advance because each handler keeps a reference to its element; growing the vector
    // later would leave those references dangling.
    std::vector<std::vector<std::string>> steps(kRequests);
    for (int i = 0; i < kRequests; ++i) {
        auto request = WebRequest::Get(_server.Url("/blob"));
        auto file = std::make_unique<RecordingFile>(_dir / ("file" + std::to_string(i)), *request, steps[i]);
        // The plain pointer stays usable after the move below because the requests vector keeps
        // each request, and with it the handler, until the test ends.
        files.push_back(file.get());
        request->SetDownloadHandler(std::move(file));
        request->OnComplete([&steps, i](WebRequest&) { steps[i].push_back("done"); });
        request->Send();
        requests.push_back(request);
    }
    // No handler is set on this one, so its body is read back through text() rather than from a
    // file.
    auto text = WebRequest::Get(_server.Url("/blob"));
    text->Send();

    // Waits without calling Poll, so the files can reach full size only if another thread writes
    // them. CurFileSize is read here while that goes on.
    EXPECT_TRUE(Within([&] {
        for (auto* file : files)
            if (file->CurFileSize() < kBodySize) return false;
        return true;
    })) << "the bodies are received without the main thread polling";
    // The bodies are complete, yet no step may have been handed over before the first Poll.
    for (const auto& list : steps) EXPECT_TRUE(list.empty());

    ASSERT_TRUE(PollUntil([&] { return WebRequestPump::Idle(); }));
    // One further Poll after the pump is idle: a step or callback delivered twice would land in
    // the lists and break the order checked below.
    WebRequestPump::Poll();
    for (int i = 0; i < kRequests; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i]->result(), WebResult::Success) << requests[i]->error();
        ASSERT_GE(steps[i].size(), 3u);
        EXPECT_EQ(steps[i].front(), "length");
        EXPECT_EQ(steps[i][steps[i].size() - 2], "complete");
        EXPECT_EQ(steps[i].back(), "done");
        // Covers what lies between the first entry and the last two. For length, progress,
        // complete, done it looks at index 1 only; with three entries it checks nothing.
        for (size_t s = 1; s + 2 < steps[i].size(); ++s) EXPECT_EQ(steps[i][s], "progress");
        for (auto id : files[i]->threads) EXPECT_EQ(id, std::this_thread::get_id());
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two 3 MiB strings.
        EXPECT_TRUE(testsupport::ReadFile(files[i]->tempPath()) == _body);
        EXPECT_EQ(files[i]->FileHash(), HashOf(_body));
        EXPECT_EQ(requests[i]->downloadedBytes(), kBodySize);
    }
    EXPECT_EQ(text->result(), WebResult::Success);
    EXPECT_TRUE(text->text() == _body);
    EXPECT_EQ(text->GetResponseHeader("content-length"), std::to_string(kBodySize));
}

// An aborted download stops taking bytes at once; what it took is on disk, the request may be
// dropped while the transfer thread still holds its transfer, and the next attempt resumes.
TEST_F(TransferThreadTest, AbortedDownloadKeepsWhatItTookAndTheNextAttemptResumes) {
    const fs::path path = _dir / "resumed.bin";
    auto request = WebRequest::Get(_server.Url("/held"));
    auto handler = std::make_unique<eng::DownloadHandlerFile>(path, *request, kReceiveBuffer);
    auto* file = handler.get();
    request->SetDownloadHandler(std::move(handler));
    int calls = 0;
    request->OnComplete([&](WebRequest&) { ++calls; });
    request->Send();
    ASSERT_TRUE(PollUntil([&] { return file->CurFileSize() >= kHeldAfter; }));

    request->Abort();
    // The path and size are copied now, because the handler behind the file pointer may be gone
    // once the request is dropped.
    const fs::path temp = file->tempPath();
    const uint64_t taken = file->CurFileSize();
    // What was taken must already be on disk when Abort returns, with no Poll in between.
    EXPECT_EQ(fs::file_size(temp), taken);
    EXPECT_EQ(request->error(), "Request aborted");
    // Completion of an aborted request is also delivered by Poll; the count must then stay at one
    // through the later Poll.
    WebRequestPump::Poll();
    EXPECT_EQ(calls, 1);
    request.reset();
    // Now the server can send the rest. The pause gives a transfer that wrongly kept going time to
    // write, which the size check below would reveal.
    _gate.Open();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    WebRequestPump::Poll();
    EXPECT_EQ(fs::file_size(temp), taken) << "no byte is written after the abort";
    EXPECT_EQ(calls, 1);

    auto again = WebRequest::Get(_server.Url("/blob"));
    // The same target path leads the new handler to the partial file, whose size it reports before
    // anything is sent.
    auto resumed = std::make_unique<eng::DownloadHandlerFile>(path, *again, kReceiveBuffer);
    auto* second = resumed.get();
    EXPECT_EQ(second->LocalFileSize(), taken);
    again->SetDownloadHandler(std::move(resumed));
    again->Send();
    ASSERT_TRUE(PollUntil([&] { return again->isDone(); }));
    EXPECT_EQ(again->result(), WebResult::Success) << again->error();
    EXPECT_EQ(again->responseCode(), 206);
    // Only the missing part is transferred: 206 shows that a range was answered, and the count
    // leaves out the bytes already on disk.
    EXPECT_EQ(again->downloadedBytes(), kBodySize - taken);
    EXPECT_TRUE(testsupport::ReadFile(temp) == _body);
    EXPECT_EQ(second->FileHash(), HashOf(_body)) << "the part on disk is hashed with the rest";
}

// Stopping the pump mid-transfer ends everything without callbacks, and a request's owner may
// let it go at any point.
TEST_F(TransferThreadTest, ShutdownMidTransferEndsEverythingWithoutCallbacks) {
    auto request = WebRequest::Get(_server.Url("/held"));
    auto handler = std::make_unique<eng::DownloadHandlerFile>(_dir / "held.bin", *request, kReceiveBuffer);
    auto* file = handler.get();
    request->SetDownloadHandler(std::move(handler));
    int calls = 0;
    request->OnComplete([&](WebRequest&) { ++calls; });
    request->Send();
    auto dropped = WebRequest::Get(_server.Url("/held"));
    dropped->Send();
    // The only pointer held by the test goes right after Send, so the pump has to manage a
    // transfer whose request nobody else keeps.
    dropped.reset();
    ASSERT_TRUE(PollUntil([&] { return file->CurFileSize() >= kHeldAfter; }));

    // The gate is still closed, so neither transfer can have finished by itself. Unlike Abort
    // followed by Poll, this ends the request without its completion callback.
    WebRequestPump::Shutdown();
    EXPECT_TRUE(request->isDone());
    EXPECT_EQ(request->error(), "Request aborted");
    EXPECT_TRUE(WebRequestPump::Idle());
    _gate.Open();
    // Even with the gate open and another Poll, nothing may be delivered after Shutdown.
    WebRequestPump::Poll();
    EXPECT_EQ(calls, 0);
}

}  // namespace transferthreadtest
