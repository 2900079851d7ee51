#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

constexpr double kAttackSeconds = 0.0013;  // the look-ahead; long enough that the gain never clicks
constexpr double kHoldSeconds = 0.010;     // longer than half a kick's cycle: no ripple on low notes
constexpr double kReleaseSeconds = 0.100;  // time constant back to unity
constexpr int64_t kUnity = int64_t{1} << 30;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 30; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

}  // namespace

MasterLimiter::MasterLimiter(int rate)
    : _window(std::max(1, static_cast<int>(std::lround(rate * kAttackSeconds)))),
      _latency(_window - 1 + kHalfTaps),
      _holdFrames(std::max(1, static_cast<int>(rate * kHoldSeconds))),
      _release(1.0 - std::exp(-1.0 / (rate * kReleaseSeconds))),
      _minFrame(static_cast<size_t>(_window) + 1),
      _minGain(static_cast<size_t>(_window) + 1),
      _average(static_cast<size_t>(_window), kUnity),
      _averageSum(kUnity * _window),
      _delay(2 * static_cast<size_t>(_latency), 0.0f) {
    // Kaiser-windowed sinc; each phase sums to one, so a steady level reads the same on every phase.
    constexpr double kBeta = 6.0;
    for (int p = 0; p < kPhases; ++p) {
        const double phase = (p + 1) / 4.0;
        double sum = 0;
        double taps[kTaps];
        for (int t = 0; t < kTaps; ++t) {
            const double d = phase - (t - kHalfTaps + 1);  // from the tap's sample to the point read
            const double x = M_PI * d;
            const double edge = d / kHalfTaps;
            taps[t] = std::sin(x) / x * BesselI0(kBeta * std::sqrt(std::max(0.0, 1 - edge * edge))) / BesselI0(kBeta);
            sum += taps[t];
        }
        for (int t = 0; t < kTaps; ++t) _taps[p][t] = static_cast<float>(taps[t] / sum);
    }
}

void MasterLimiter::Process(float* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        float* frame = out + 2 * i;
        const float gain = Step(frame[0], frame[1]);
        if (gain != 1.0f) {
            frame[0] *= gain;
            frame[1] *= gain;
        }
    }
}

// Takes a new frame and hands back the one _latency frames older with the gain it needs.
float MasterLimiter::Step(float& left, float& right) {
    _history[0][_historyPos] = _history[0][_historyPos + kTaps] = left;
    _history[1][_historyPos] = _history[1][_historyPos + kTaps] = right;
    _historyPos = (_historyPos + 1) % kTaps;

    // The interval between the frames kHalfTaps and kHalfTaps - 1 back, with the one before it.
    const float interval = IntervalPeak();
    const float peak = std::max(interval, _lastInterval);
    _lastInterval = interval;
    const float gain = SmoothedGain(Envelope(SlidingMinimum(RequiredGain(peak))));
    ++_frame;

    float* delayed = &_delay[2 * static_cast<size_t>(_delayPos)];
    std::swap(left, delayed[0]);
    std::swap(right, delayed[1]);
    _delayPos = (_delayPos + 1) % _latency;
    return gain;
}

float MasterLimiter::IntervalPeak() const {
    float peak = 0.0f;
    for (const float* h : {_history[0] + _historyPos, _history[1] + _historyPos}) {
        peak = std::max({peak, std::fabs(h[kHalfTaps - 1]), std::fabs(h[kHalfTaps])});
        for (const float* taps : _taps) {
            float v = 0.0f;
            for (int t = 0; t < kTaps; ++t) v += taps[t] * h[t];
            peak = std::max(peak, std::fabs(v));
        }
    }
    return peak;
}

// Over the knee the level bends smoothly towards kTop and never reaches it.
float MasterLimiter::RequiredGain(float peak) const {
    if (peak <= kKnee) return 1.0f;
    const float room = kTop - kKnee;
    return (kKnee + room * std::tanh((peak - kKnee) / room)) / peak;
}

// The lowest gain any of the last _window frames needs.
double MasterLimiter::SlidingMinimum(double required) {
    const int capacity = _window + 1;
    while (_minSize > 0 && _minGain[static_cast<size_t>((_minHead + _minSize - 1) % capacity)] >= required) --_minSize;
    const auto back = static_cast<size_t>((_minHead + _minSize) % capacity);
    _minFrame[back] = _frame;
    _minGain[back] = required;
    ++_minSize;
    if (_minFrame[static_cast<size_t>(_minHead)] <= _frame - _window) {
        _minHead = (_minHead + 1) % capacity;
        --_minSize;
    }
    return _minGain[static_cast<size_t>(_minHead)];
}

// Falls at once to what is needed, holds, then eases back to unity.
double MasterLimiter::Envelope(double floor) {
    if (floor <= _envelope) {
        _envelope = floor;
        _holdLeft = _holdFrames;
    } else if (_holdLeft > 0) {
        --_holdLeft;
    } else if (_envelope < 1.0) {
        _envelope += (1.0 - _envelope) * _release;
        if (_envelope > 0.999999) _envelope = 1.0;
        _envelope = std::min(_envelope, floor);
    }
    return _envelope;
}

// The envelope averaged over _window frames: every value averaged is at most what the frame being
// output needs, since each covers it, so the ramp down ends on the loud frame and not after it.
float MasterLimiter::SmoothedGain(double envelope) {
    const auto fixed = static_cast<int64_t>(std::floor(envelope * static_cast<double>(kUnity)));
    int64_t& slot = _average[static_cast<size_t>(_averagePos)];
    _averageSum += fixed - slot;
    slot = fixed;
    _averagePos = (_averagePos + 1) % _window;
    return static_cast<float>(static_cast<double>(_averageSum) / static_cast<double>(kUnity * _window));
}

}  // namespace eng
