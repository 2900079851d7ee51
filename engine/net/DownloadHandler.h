#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Receives the body of one web request. The pump calls it on the main thread while the request runs.
class DownloadHandler {
public:
    // A Content-Length is outside input: receivers reserve no more than this up front.
    static constexpr uint64_t kMaxReserve = 16u << 20;

    virtual ~DownloadHandler() = default;

    // Called once the length is known (the Content-Length of the final answer, or a file's size).
    virtual void ReceiveContentLength(uint64_t /*length*/) {}
    // Returning false aborts the transfer.
    virtual bool ReceiveData(std::span<const uint8_t> data) = 0;
    // Called only when the whole body arrived and the answer was not an HTTP error. Throwing
    // fails the request, with the exception's text in its error.
    virtual void CompleteContent() {}
    virtual float GetProgress() const { return 0.0f; }

    // What the receiver kept; empty for receivers that put the data elsewhere.
    virtual const std::vector<uint8_t>& bytes() const;
    virtual std::string text() const;
    // Largest chunk ReceiveData may be handed; 0 leaves it to the transport.
    virtual size_t receiveBufferSize() const { return 0; }
};

// Keeps the whole body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
public:
    DownloadHandlerBuffer() = default;
    // Refuses a body longer than limit bytes, which ends the request as failed; 0: no limit.
    explicit DownloadHandlerBuffer(uint64_t limit) : _limit(limit) {}
    void ReceiveContentLength(uint64_t length) override;
    bool ReceiveData(std::span<const uint8_t> data) override;
    float GetProgress() const override;
    const std::vector<uint8_t>& bytes() const override { return _data; }

protected:
    std::vector<uint8_t> _data;
    uint64_t _contentLength = 0;
    uint64_t _limit = 0;
};

// Base of receivers whose steps are the program's own (streaming to a file, resuming).
// Data arrives in chunks no larger than the receive buffer size given here.
class DownloadHandlerScript : public DownloadHandler {
public:
    explicit DownloadHandlerScript(size_t receiveBufferSize) : _receiveBufferSize(receiveBufferSize) {}
    size_t receiveBufferSize() const override { return _receiveBufferSize; }

private:
    size_t _receiveBufferSize;
};

}  // namespace eng
