#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

class MemorySink;
class TransferSink;

// Receives the body of one web request. Every step below runs on the main thread. The engine's
// own receivers (DownloadHandlerBuffer, DownloadHandlerFile) put the body into a TransferSink,
// which over HTTP(S) takes it on the transfer thread; their ReceiveData is then never called.
class DownloadHandler {
public:
    // A Content-Length is outside input: receivers reserve no more than this up front.
    static constexpr uint64_t kMaxReserve = 16u << 20;
    static constexpr const char* kBodyLimitSetting = "content.download_max_bytes";
    static constexpr uint64_t kDefaultBodyLimit = 64u << 20;

    // The most bytes a body whose size nobody gave may bring: the kBodyLimitSetting setting, else
    // kDefaultBodyLimit. A value that is not a number from 1 byte to 1 TiB is logged once (by the
    // first request, at start) and dropped.
    static uint64_t BodyLimit();

    virtual ~DownloadHandler() = default;

    // Called once the length is known (the Content-Length of the final answer, or a file's size).
    virtual void ReceiveContentLength(uint64_t /*length*/) {}
    // Returning false aborts the transfer.
    virtual bool ReceiveData(std::span<const uint8_t> data) = 0;
    // For receivers with a sink: more of the body arrived since the last call (at most once a
    // pump step).
    virtual void ReceiveProgress() {}
    // Called only when the whole body arrived and the answer was not an HTTP error. Throwing
    // fails the request, with the exception's text in its error.
    virtual void CompleteContent() {}
    virtual float GetProgress() const { return 0.0f; }

    // What the receiver kept; empty for receivers that put the data elsewhere.
    virtual const std::vector<uint8_t>& bytes() const;
    virtual std::string text() const;
    // Largest chunk ReceiveData may be handed; 0 leaves it to the transport.
    virtual size_t receiveBufferSize() const { return 0; }
    // Where the body goes when the engine takes it off the main thread; null: to ReceiveData.
    virtual std::shared_ptr<TransferSink> sink() const { return nullptr; }
};

// Keeps the whole body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
public:
    // Refuses a body longer than limit bytes, which ends the request as failed; 0: BodyLimit().
    explicit DownloadHandlerBuffer(uint64_t limit = 0);
    bool ReceiveData(std::span<const uint8_t> data) final;
    float GetProgress() const override;
    const std::vector<uint8_t>& bytes() const override;
    std::shared_ptr<TransferSink> sink() const final;

private:
    std::shared_ptr<MemorySink> _sink;
};

// Base of receivers whose steps are the program's own: data arrives on the main thread, in
// chunks no larger than the receive buffer size given here.
class DownloadHandlerScript : public DownloadHandler {
public:
    explicit DownloadHandlerScript(size_t receiveBufferSize) : _receiveBufferSize(receiveBufferSize) {}
    size_t receiveBufferSize() const override { return _receiveBufferSize; }

private:
    size_t _receiveBufferSize;
};

}  // namespace eng
