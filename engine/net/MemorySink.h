#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/net/TransferSink.h"

namespace eng {

// Keeps a whole body in memory, refusing one longer than limit bytes (0: no limit).
class MemorySink : public TransferSink {
public:
    explicit MemorySink(uint64_t limit) : _limit(limit) {}

    bool Begin(const ResponseHead& head) override;
    bool Write(std::span<const uint8_t> data) override;
    void Cancel() override { _cancelled = true; }
    float Progress() const override;

    // Once the request is done.
    const std::vector<uint8_t>& data() const { return _data; }

private:
    std::vector<uint8_t> _data;
    const uint64_t _limit;
    std::atomic<uint64_t> _contentLength{0};
    std::atomic<uint64_t> _received{0};
    std::atomic<bool> _cancelled{false};
};

}  // namespace eng
