/*
 * Passes a stretch of the mix between two threads through one atomic state: Arm fills the plain
 * fields before its release store of Armed, and Feed stores Finished only after the last frame is
 * copied.
 */
#include "engine/audio/MixCapture.h"

#include <algorithm>

namespace eng {

bool MixCapture::Arm(int64_t fromSample, int64_t frames) {
    if (armed() || frames <= 0) return false;
    _samples.assign(2 * static_cast<size_t>(frames), 0.0f);
    _from = fromSample;
    _frames = frames;
    _written = 0;
    _first = fromSample;
    _state.store(State::Armed, std::memory_order_release);
    return true;
}

std::vector<float> MixCapture::Take() {
    if (!finished()) return {};
    std::vector<float> out = std::move(_samples);
    _samples.clear();
    _state.store(State::Idle, std::memory_order_release);
    return out;
}

void MixCapture::Feed(const float* block, int frames, int64_t blockStart) {
    if (_state.load(std::memory_order_acquire) != State::Armed) return;
    const int64_t from = std::max(_from, blockStart);
    if (from >= blockStart + frames) return;
    if (_written == 0) _first = from;
    const int64_t n = std::min(blockStart + frames - from, _frames - _written);
    // With _from at 1000 and a 512-frame block starting at 900, copying begins 100 frames in, at
    // float 200, and takes at most 412 frames.
    const float* src = block + 2 * (from - blockStart);
    std::copy(src, src + 2 * n, _samples.begin() + 2 * _written);
    _written += n;
    if (_written == _frames) _state.store(State::Finished, std::memory_order_release);
}

}  // namespace eng
