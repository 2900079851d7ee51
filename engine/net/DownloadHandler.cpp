/*
 * Supplies the defaults for receivers that keep nothing, and gathers a body chunk by chunk in
 * memory within an optional limit.
 */
#include "engine/net/DownloadHandler.h"

#include <algorithm>

namespace eng {

const std::vector<uint8_t>& DownloadHandler::bytes() const {
    // Static, so the returned reference outlives the call.
    static const std::vector<uint8_t> empty;
    return empty;
}

std::string DownloadHandler::text() const {
    const auto& data = bytes();
    return std::string(data.begin(), data.end());
}

void DownloadHandlerBuffer::ReceiveContentLength(uint64_t length) {
    _contentLength = length;
    _data.reserve(static_cast<size_t>(std::min(length, kMaxReserve)));
}

bool DownloadHandlerBuffer::ReceiveData(std::span<const uint8_t> data) {
    // With a limit of 10 and 8 bytes held, a chunk of 3 is refused whole; an announced length of
    // 11 refuses the first chunk.
    if (_limit > 0 && (_contentLength > _limit || _data.size() + data.size() > _limit)) return false;
    _data.insert(_data.end(), data.begin(), data.end());
    return true;
}

float DownloadHandlerBuffer::GetProgress() const {
    // An unknown length reads as no progress and avoids dividing by zero.
    if (_contentLength == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(_data.size()) / static_cast<float>(_contentLength));
}

}  // namespace eng
