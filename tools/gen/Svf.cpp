/*
 * Set computes coefficients and leaves the two integrator states alone, so a voice can retune
 * between Steps without a jump.
 */
#include "tools/gen/Svf.h"

#include <algorithm>
#include <cmath>

namespace gen {

void Svf::Set(double cutoffHz, double q, double rate) {
    // At 48 kHz the ceiling is 21600 Hz, short of tan's pole at half the rate.
    const double fc = std::clamp(cutoffHz, 10.0, rate * 0.45);
    const double g = std::tan(M_PI * fc / rate);
    _k = 1.0 / std::max(q, 0.1);
    _a1 = 1.0 / (1.0 + g * (g + _k));
    _a2 = g * _a1;
    _a3 = g * _a2;
}

Svf::Out Svf::Step(float in) {
    const double v3 = in - _ic2;
    const double v1 = _a1 * _ic1 + _a2 * v3;
    const double v2 = _ic2 + _a2 * _ic1 + _a3 * v3;
    _ic1 = 2 * v1 - _ic1;
    _ic2 = 2 * v2 - _ic2;
    return {static_cast<float>(v2), static_cast<float>(v1), static_cast<float>(in - _k * v1 - v2)};
}

}  // namespace gen
