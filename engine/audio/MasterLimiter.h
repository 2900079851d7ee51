#pragma once
#include <cstdint>
#include <vector>

namespace eng {

// The mix's output stage: keeps every peak, between samples too, under the ceiling however many
// voices sound. It looks ahead about a millisecond and a half, so its output lags its input by
// latency() frames; everything else is per sample, so the same mix gives the same output whatever
// the block sizes. True peaks up to the knee pass through untouched (only delayed).
class MasterLimiter {
public:
    // -1 dBFS, peaks between samples included (four times oversampled).
    static constexpr float kCeiling = 0.891f;
    static constexpr float kKnee = 0.85f;
    // Where the level bends towards above the knee: under the ceiling by what a meter's own
    // interpolation and the gain's slope can add.
    static constexpr float kTop = 0.87f;

    explicit MasterLimiter(int rate);

    int latency() const { return _latency; }
    // In place; allocates nothing.
    void Process(float* interleavedStereo, int frames);

private:
    static constexpr int kHalfTaps = 8;  // of the interpolator, on each side of a gap
    static constexpr int kTaps = 2 * kHalfTaps;
    static constexpr int kPhases = 3;  // a quarter, a half and three quarters between samples

    float Step(float& left, float& right);
    float IntervalPeak() const;
    float RequiredGain(float peak) const;
    double SlidingMinimum(double required);
    double Envelope(double floor);
    float SmoothedGain(double envelope);

    int _window;   // frames of the attack: the look-ahead minimum and the averaging
    int _latency;  // _window - 1 + kHalfTaps
    int _holdFrames;
    double _release;  // share of the way back to unity gained per frame after the hold

    float _taps[kPhases][kTaps];
    // Each channel's last kTaps inputs, written twice so the newest kTaps are always contiguous.
    float _history[2][2 * kTaps] = {};
    int _historyPos = 0;
    float _lastInterval = 0.0f;

    // Increasing minima of the required gain over the last _window frames.
    std::vector<int64_t> _minFrame;
    std::vector<double> _minGain;
    int _minHead = 0, _minSize = 0;
    int64_t _frame = 0;

    double _envelope = 1.0;
    int _holdLeft = 0;

    // The envelope's last _window values in fixed point, so their sum is exact and unity is exact.
    std::vector<int64_t> _average;
    int64_t _averageSum;
    int _averagePos = 0;

    std::vector<float> _delay;  // _latency stereo frames
    int _delayPos = 0;
};

}  // namespace eng
