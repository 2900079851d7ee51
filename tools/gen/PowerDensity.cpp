/*
 * Estimates a signal's power spectrum by averaging the squared FFT magnitudes of windowed frames
 * that overlap by half.
 */
#include "tools/gen/PowerDensity.h"

#include <cmath>
#include <complex>

namespace gen {
namespace {

// Works in place and without scaling; the length must be a power of two.
void Fft(std::vector<std::complex<double>>& a) {
    const size_t n = a.size();
    // Bit-reversal reordering: for n = 8, index 1 (001) swaps with 4 (100). The i < j test swaps
    // each pair once.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w(std::cos(-2 * M_PI / len), std::sin(-2 * M_PI / len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> wk(1);
            for (size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                wk *= w;
            }
        }
    }
}

}  // namespace

std::vector<double> PowerDensity::Power(const std::vector<float>& mono, size_t size) {
    std::vector<double> power(size / 2 + 1, 0.0);
    std::vector<std::complex<double>> frame(size);
    size_t frames = 0;
    // The second condition gives input shorter than size one zero-padded frame, so the division by
    // frames below is never by zero.
    for (size_t start = 0; start + size <= mono.size() || (frames == 0 && start == 0); start += size / 2) {
        for (size_t i = 0; i < size; ++i) {
            const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / size);
            frame[i] = start + i < mono.size() ? mono[start + i] * window : 0.0;
        }
        Fft(frame);
        // Real input has a mirrored spectrum, so bins 0 to size / 2 are enough.
        for (size_t k = 0; k < power.size(); ++k) power[k] += std::norm(frame[k]);
        ++frames;
    }
    for (double& p : power) p /= static_cast<double>(frames);
    return power;
}

}  // namespace gen
