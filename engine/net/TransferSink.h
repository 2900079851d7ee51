#pragma once
#include <cstdint>
#include <span>

#include "engine/net/ResponseHead.h"

namespace eng {

// Where the engine's own receivers (memory and file) put a body. Over HTTP(S) its steps run on
// the transfer thread (see WebRequestPump), so only engine code implements it and it touches
// nothing but its own state. Begin, Write and End come from one thread at a time, in that
// order; Cancel may come from the main thread at any moment, and after it returns no byte is
// taken. The main thread reads what a sink kept once its request is done.
class TransferSink {
public:
    virtual ~TransferSink() = default;

    // Once, before the first byte: the final answer's head (code 0 and the file's size for
    // file://). False refuses the body and ends the transfer.
    virtual bool Begin(const ResponseHead& head) = 0;
    // False refuses the rest of the body and ends the transfer.
    virtual bool Write(std::span<const uint8_t> data) = 0;
    // The whole body arrived; false when it could not be kept after all.
    virtual bool End() { return true; }
    virtual void Cancel() {}
    // 0 to 1; safe from any thread.
    virtual float Progress() const = 0;
};

}  // namespace eng
