#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

namespace eng {

// Copies the finished mix from a chosen mixer sample on, for a song export. The main thread arms
// it (the storage is made then), the audio thread fills it block by block, and the main thread
// takes the samples once finished() holds.
class MixCapture {
public:
    // --- main thread ---
    // False while an armed capture is still filling; an unread finished one is dropped.
    bool Arm(int64_t fromSample, int64_t frames);
    bool armed() const { return _state.load(std::memory_order_acquire) == State::Armed; }
    bool finished() const { return _state.load(std::memory_order_acquire) == State::Finished; }
    // Once finished: the first sample captured, later than asked when the capture was armed after it.
    int64_t firstSample() const { return _first; }
    // Once finished: the interleaved stereo samples.
    const std::vector<float>& samples() const { return _samples; }
    // Once finished: the samples, leaving the capture free again.
    std::vector<float> Take();

    // --- audio thread ---
    void Feed(const float* block, int frames, int64_t blockStart);

private:
    enum class State { Idle, Armed, Finished };

    std::atomic<State> _state{State::Idle};
    std::vector<float> _samples;
    int64_t _from = 0;
    int64_t _frames = 0;
    int64_t _written = 0;
    int64_t _first = 0;
};

}  // namespace eng
