/*
 * Gathers a body into one vector and mirrors its byte counts in atomics, so that Progress does not
 * read the vector itself.
 */
#include "engine/net/MemorySink.h"

#include <algorithm>

#include "engine/net/DownloadHandler.h"

namespace eng {

bool MemorySink::Begin(const ResponseHead& head) {
    if (!head.contentLength) return true;
    _contentLength = *head.contentLength;
    // A Content-Length is outside input: no more than the cap is reserved up front.
    _data.reserve(static_cast<size_t>(std::min(*head.contentLength, DownloadHandler::kMaxReserve)));
    return true;
}

bool MemorySink::Write(std::span<const uint8_t> data) {
    if (_cancelled) return false;
    // The announced length is checked too: with a limit of 100, a body announced as 150 is refused
    // at its first chunk, not when it passes byte 100.
    if (_limit > 0 && (_contentLength > _limit || _data.size() + data.size() > _limit)) return false;
    _data.insert(_data.end(), data.begin(), data.end());
    _received = _data.size();
    return true;
}

float MemorySink::Progress() const {
    const uint64_t length = _contentLength;
    if (length == 0) return 0.0f;
    return std::min(1.0f, static_cast<float>(_received) / static_cast<float>(length));
}

}  // namespace eng
