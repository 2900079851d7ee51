/*
 * Measures clips with libebur128. Each call feeds the whole clip to a fresh meter through Measure,
 * then reads one figure, so no state is shared between measurements.
 */
#include "tools/gen/Loudness.h"

#include <ebur128.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace gen {
namespace {

using State = std::unique_ptr<ebur128_state, void (*)(ebur128_state*)>;

State Measure(const std::vector<float>& stereo, int rate, int mode) {
    // ebur128_destroy wants a pointer to the pointer, hence the lambda around it.
    State state(ebur128_init(2, static_cast<unsigned long>(rate), mode), [](ebur128_state* s) { ebur128_destroy(&s); });
    if (!state) throw std::runtime_error("loudness meter could not start");
    // The meter counts frames, so the interleaved size is halved.
    if (ebur128_add_frames_float(state.get(), stereo.data(), stereo.size() / 2) != EBUR128_SUCCESS)
        throw std::runtime_error("loudness meter failed");
    return state;
}

}  // namespace

double Loudness::Db(double linear) {
    // Zero has no logarithm, so the scale stops at -140 dB.
    return linear > 0 ? std::max(kSilence * 2, 20 * std::log10(linear)) : kSilence * 2;
}

double Loudness::Integrated(const std::vector<float>& stereo, int rate) {
    const State state = Measure(stereo, rate, EBUR128_MODE_I);
    double lufs = kSilence;
    // Silence measures as minus infinity; returning kSilence lets LoopSynth::Render recognise it
    // with a plain comparison.
    if (ebur128_loudness_global(state.get(), &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) return kSilence;
    return std::max(lufs, kSilence);
}

double Loudness::TruePeak(const std::vector<float>& stereo, int rate) {
    const State state = Measure(stereo, rate, EBUR128_MODE_TRUE_PEAK);
    double peak = 0;
    for (unsigned c = 0; c < 2; ++c) {
        double p = 0;
        ebur128_true_peak(state.get(), c, &p);
        peak = std::max(peak, p);
    }
    return Db(peak);
}

}  // namespace gen
