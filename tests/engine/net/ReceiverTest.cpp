/*
 * Checks the order and content of what a request passes to its download handler, over HTTP and for
 * file URLs. The fixture starts a local server, and Run sends one GET through a RecordingReceiver,
 * which notes each callback together with the request's state at that moment. The tests then
 * compare those notes with the final result of the request. Switches on the receiver make it
 * refuse, throw or abort in the middle of a transfer. The last test feeds a buffer handler
 * directly, without a request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/TransferSink.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace {

using eng::WebRequest;
using eng::WebRequestPump;
using eng::WebResult;
using nettest::WaitDone;

constexpr size_t kBlobSize = 256 * 1024;

std::string Blob() {
    std::string blob(kBlobSize, '\0');
    // The i / 251 term shifts the pattern as it goes on, so it doesn't simply repeat every 256
    // bytes: byte 0 is 0 while byte 256 is 1. Chunks that are lost or swapped therefore show up in
    // a comparison.
    for (size_t i = 0; i < blob.size(); ++i) blob[i] = static_cast<char>((i * 31 + i / 251) & 0xFF);
    return blob;
}

// Records every step the request takes it through, and what the request said at that moment.
class RecordingReceiver : public eng::DownloadHandlerScript {
public:
    explicit RecordingReceiver(size_t bufferSize) : DownloadHandlerScript(bufferSize) {}

    void ReceiveContentLength(uint64_t length) override {
        ++lengthCalls;
        contentLength = length;
        codeAtLength = owner->responseCode();
        // Set when body bytes came before the length, an order the tests rule out.
        dataBeforeLength = !data.empty();
    }
    bool ReceiveData(std::span<const uint8_t> chunk) override {
        // -1 means that no data has been seen. The test is for a negative value because 0 is a
        // real reading, the one a file URL gives.
        if (codeAtFirstData < 0) codeAtFirstData = owner->responseCode();
        if (throwOnData) throw std::runtime_error("disk full");
        // The abort happens inside the callback, and the method then carries on with the same
        // chunk, so the request has to cope with being ended while its handler is still running.
        if (abortOnData) owner->Abort();
        // Like a file-writing receiver: an error answer must not reach the file.
        if (owner->responseCode() > 400 || refuse) return false;
        // Sampled before the chunk is appended, so each value covers the earlier chunks only and
        // the last sample stays below 1.
        progressSeen.push_back(owner->downloadProgress());
        chunks.push_back(chunk.size());
        data.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
        return true;
    }
    void CompleteContent() override { ++completeCalls; }
    float GetProgress() const override {
        // With no known length, or a length of zero, progress is 0 rather than a division by zero.
        return contentLength ? static_cast<float>(data.size()) / static_cast<float>(contentLength) : 0.0f;
    }

    // A plain pointer back to the request that owns this receiver; a shared pointer here would
    // make the two keep each other alive. It must be set before Send, since the callbacks use it
    // unchecked.
    WebRequest* owner = nullptr;
    bool refuse = false;
    bool abortOnData = false;
    bool throwOnData = false;
    int lengthCalls = 0;
    uint64_t contentLength = 0;
    long codeAtLength = -1;
    long codeAtFirstData = -1;
    bool dataBeforeLength = false;
    std::vector<size_t> chunks;
    std::vector<float> progressSeen;
    std::string data;
    int completeCalls = 0;
};

class ReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        _server.server().Get("/blob", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(Blob(), "application/octet-stream");
        });
        _server.server().Get("/denied", [](const httplib::Request&, httplib::Response& res) {
            res.status = 416;
            res.set_content("range error page", "text/html");
        });
        _server.Start();
    }
    // Stops the pump while the request and the server, both fixture members, still exist.
    void TearDown() override { WebRequestPump::Shutdown(); }

    // Runs a GET through a recording receiver; the receiver stays owned by the request.
    RecordingReceiver& Run(const std::string& url, size_t bufferSize, const std::string& range = "",
                           void (*setup)(RecordingReceiver&) = nullptr) {
        _request = WebRequest::Get(url);
        auto receiver = std::make_unique<RecordingReceiver>(bufferSize);
        receiver->owner = _request.get();
        // The switches have to be set before Send, as data callbacks may follow from then on.
        if (setup) setup(*receiver);
        // Taken before the move: ownership passes to the request, but the object stays where it is
        // on the heap. The reference is good only while the request keeps its handler, so a second
        // Run in one test would endanger the first result.
        auto& ref = *receiver;
        _request->SetDownloadHandler(std::move(receiver));
        if (!range.empty()) _request->SetRequestHeader("Range", range);
        _request->Send();
        EXPECT_TRUE(WaitDone(*_request));
        return ref;
    }

    nettest::TestServer _server;
    std::shared_ptr<WebRequest> _request;
};

TEST_F(ReceiverTest, StreamsChunksNoLargerThanTheReceiveBuffer) {
    auto& rx = Run(_server.Url("/blob"), 4096);
    EXPECT_EQ(_request->result(), WebResult::Success);
    EXPECT_EQ(rx.lengthCalls, 1);
    EXPECT_EQ(rx.contentLength, kBlobSize);
    EXPECT_FALSE(rx.dataBeforeLength);
    EXPECT_EQ(rx.codeAtLength, 200);
    // 256 KiB through a 4 KiB buffer takes at least 64 chunks.
    EXPECT_GT(rx.chunks.size(), 1u);
    for (size_t chunk : rx.chunks) EXPECT_LE(chunk, 4096u);
    EXPECT_EQ(rx.data, Blob());
    EXPECT_EQ(rx.completeCalls, 1);
    EXPECT_EQ(_request->downloadedBytes(), kBlobSize);

    for (size_t i = 1; i < rx.progressSeen.size(); ++i) EXPECT_GE(rx.progressSeen[i], rx.progressSeen[i - 1]);
    // The receiver's samples lag one chunk behind, whereas the finished request itself reports
    // full progress.
    EXPECT_LT(rx.progressSeen.back(), 1.0f);
    EXPECT_FLOAT_EQ(_request->downloadProgress(), 1.0f);
}

TEST_F(ReceiverTest, RangedGetIs206AndTheCodeIsKnownBeforeTheFirstByte) {
    auto& rx = Run(_server.Url("/blob"), 64 * 1024, "bytes=1000-");
    EXPECT_EQ(_request->result(), WebResult::Success);
    EXPECT_EQ(_request->responseCode(), 206);
    EXPECT_EQ(rx.codeAtLength, 206);
    EXPECT_EQ(rx.codeAtFirstData, 206);
    // The length is that of the part sent, 262,144 - 1,000 = 261,144 bytes, not that of the whole
    // blob.
    EXPECT_EQ(rx.contentLength, kBlobSize - 1000);
    EXPECT_EQ(rx.data, Blob().substr(1000));
}

TEST_F(ReceiverTest, ErrorAnswerRefusedByTheReceiverStillReportsTheHttpError) {
    auto& rx = Run(_server.Url("/denied"), 4096);
    // The receiver returns false here just as in the refusal test below, but an HTTP error status
    // takes precedence over the DataProcessingError that a refusal otherwise gives.
    EXPECT_EQ(_request->result(), WebResult::ProtocolError);
    EXPECT_EQ(_request->error(), "HTTP/1.1 416 Range Not Satisfiable");
    EXPECT_EQ(rx.codeAtFirstData, 416);
    EXPECT_TRUE(rx.data.empty());
    EXPECT_EQ(rx.completeCalls, 0);
}

TEST_F(ReceiverTest, RefusingReceiverAbortsTheTransfer) {
    auto& rx = Run(_server.Url("/blob"), 4096, "", [](RecordingReceiver& r) { r.refuse = true; });
    EXPECT_EQ(_request->result(), WebResult::DataProcessingError);
    EXPECT_FALSE(_request->error().empty());
    EXPECT_EQ(rx.completeCalls, 0);
    // Bytes the receiver turned down are not counted as downloaded.
    EXPECT_EQ(_request->downloadedBytes(), 0u);
}

TEST_F(ReceiverTest, ThrowingReceiverIsContainedAndLogged) {
    eng::LogCapture log;
    auto& rx = Run(_server.Url("/blob"), 4096, "", [](RecordingReceiver& r) { r.throwOnData = true; });
    EXPECT_EQ(_request->result(), WebResult::DataProcessingError);
    EXPECT_EQ(rx.completeCalls, 0);
    // The exception's text is expected in the log; the result shows only that processing failed.
    EXPECT_TRUE(log.ContainsSubstring("disk full"));
}

TEST_F(ReceiverTest, AbortFromInsideTheReceiverEndsTheRequest) {
    auto& rx = Run(_server.Url("/blob"), 4096, "", [](RecordingReceiver& r) { r.abortOnData = true; });
    EXPECT_EQ(_request->result(), WebResult::ConnectionError);
    EXPECT_EQ(_request->error(), "Request aborted");
    EXPECT_EQ(rx.completeCalls, 0);
    // An abort from within a callback must not leave the transfer behind in the pump.
    EXPECT_TRUE(WebRequestPump::Idle());
}

TEST_F(ReceiverTest, FileUrlGivesTheFileSizeBeforeItsData) {
    testsupport::TempDir dir;
    std::string content = Blob().substr(0, 10000);
    testsupport::WriteFile(dir / "clip.bin", content);
    auto& rx = Run("file://" + (dir / "clip.bin").string(), 2048);
    EXPECT_EQ(_request->result(), WebResult::Success);
    EXPECT_EQ(rx.lengthCalls, 1);
    EXPECT_EQ(rx.contentLength, 10000u);
    EXPECT_FALSE(rx.dataBeforeLength);
    // A file URL has no HTTP status, so the code reads 0; the initial -1 would mean that no data
    // came at all.
    EXPECT_EQ(rx.codeAtFirstData, 0);
    for (size_t chunk : rx.chunks) EXPECT_LE(chunk, 2048u);
    EXPECT_EQ(rx.data, content);
}

TEST(DownloadHandlerBuffer, ReportsProgressOnceTheLengthIsKnown) {
    eng::DownloadHandlerBuffer buffer;
    std::vector<uint8_t> quarter(25, 7);
    // An empty head carries no length, so progress stays at 0 although 25 bytes have arrived.
    ASSERT_TRUE(buffer.sink()->Begin({}));
    buffer.ReceiveData(quarter);
    EXPECT_FLOAT_EQ(buffer.GetProgress(), 0.0f);

    eng::DownloadHandlerBuffer measured;
    eng::ResponseHead head;
    head.code = 200;
    // With a length of 100, the same 25 bytes give 0.25.
    head.contentLength = 100;
    ASSERT_TRUE(measured.sink()->Begin(head));
    measured.ReceiveData(quarter);
    EXPECT_FLOAT_EQ(measured.GetProgress(), 0.25f);
    EXPECT_EQ(buffer.bytes(), quarter);
}

}  // namespace
