#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/ResponseHead.h"

struct curl_slist;

namespace eng {

class TransferSink;

// What the main thread hears of one transfer on the transfer thread.
struct TransferEvent {
    enum class Kind { Head, Done };
    uint64_t id = 0;
    Kind kind = Kind::Head;
    ResponseHead head;      // Head: the final answer's status and headers
    int curlCode = 0;       // Done: the transport's result
    long responseCode = 0;  // Done
    bool refused = false;   // Done: the sink refused the body
    std::string error;      // Done: the transport's error text
};

// The transfer thread's side of one HTTP(S) request: its transfer handle, the answer's head as
// it arrives and the sink the body goes to. Lives on the transfer thread once handed over;
// the main thread only reads downloaded() and calls Cancel().
class WireTransfer {
public:
    // Takes over easy and headers (freed with this) and points the handle's callbacks here.
    WireTransfer(uint64_t id, void* easy, curl_slist* headers, std::shared_ptr<TransferSink> sink);
    ~WireTransfer();
    WireTransfer(const WireTransfer&) = delete;
    WireTransfer& operator=(const WireTransfer&) = delete;

    uint64_t id() const { return _id; }
    void* easy() const { return _easy; }
    uint64_t downloaded() const { return _downloaded; }
    // Main thread: from now on no byte is taken.
    void Cancel();

    // --- transfer thread ---
    // The head of the final answer, once it is known (returns true once, then false).
    bool TakeHead(TransferEvent& out);
    // The transfer ended with this result: ends or cancels the sink and says so.
    TransferEvent Finish(int curlCode);

private:
    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    bool BeginBody();

    const uint64_t _id;
    void* _easy;
    curl_slist* _headers;
    std::shared_ptr<TransferSink> _sink;
    std::array<char, 256> _errorBuffer{};
    ResponseHead _head;
    bool _begun = false;
    bool _headPending = false;
    bool _refused = false;
    std::atomic<bool> _cancelled{false};
    std::atomic<uint64_t> _downloaded{0};
};

}  // namespace eng
