#include "tools/gen/SignalMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "tools/gen/LoopSynth.h"
#include "tools/gen/Loudness.h"
#include "tools/gen/PowerDensity.h"

namespace gen {
namespace {

constexpr double kRate = LoopSynth::kRate;

// Power of one frequency in a windowed segment.
double Power(const std::vector<double>& segment, double hz) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI * hz / kRate);
    std::complex<double> phasor(1), sum(0);
    for (double v : segment) {
        sum += v * phasor;
        phasor *= step;
    }
    return std::norm(sum);
}

// Power-weighted mean frequency over a band of the spectrum, even in Hz about its centre.
double BandMean(const std::vector<double>& segment, double centre, double half) {
    double sum = 0, weighted = 0;
    for (int k = -12; k <= 12; ++k) {
        const double hz = centre + half * k / 12;
        const double power = Power(segment, hz);
        sum += power, weighted += power * hz;
    }
    return weighted / sum;
}

struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad HighPass(double hz) {
        const double w = 2 * M_PI * hz / kRate, alpha = std::sin(w) / (2 * M_SQRT1_2), cw = std::cos(w), a0 = 1 + alpha;
        return {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
    }
    float Step(float x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return static_cast<float>(y);
    }
};

}  // namespace

std::vector<float> SignalMeasures::Mono(const std::vector<float>& stereo) {
    std::vector<float> m(stereo.size() / 2);
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return m;
}

double SignalMeasures::Dc(const std::vector<float>& stereo) {
    double worst = 0;
    for (size_t c = 0; c < 2; ++c) {
        double sum = 0;
        for (size_t i = c; i < stereo.size(); i += 2) sum += stereo[i];
        worst = std::max(worst, std::fabs(sum / (stereo.size() / 2.0)));
    }
    return Loudness::Db(worst);
}

// The pitch of a note in cents from its equal-tempered frequency: the power-weighted mean
// frequency of its fundamental, which is the mean of the pitch over the note as it sounds. The
// strongest frequency is not: a detuned chorus beating through the window, or a vibrato, moves
// the peak away from the pitch heard, even past every voice in the chorus. The band is the
// window's main lobe and a chorus' width, re-centred on its own mean until it settles.
double SignalMeasures::NoteCents(const std::vector<float>& mono, long start, long frames, double hz) {
    std::vector<double> segment(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / frames);
        segment[static_cast<size_t>(i)] =
            window * mono[static_cast<size_t>((start + i) % static_cast<long>(mono.size()))];
    }
    auto cents = [&](double c) { return hz * std::pow(2.0, c / 1200); };
    double peak = 0, peakValue = -1;
    for (double c = -50; c <= 50; c += 2)
        if (const double v = Power(segment, cents(c)); v > peakValue) peak = c, peakValue = v;
    const double half = std::min(2 * kRate / frames + cents(12) - hz, cents(45) - hz);
    // Secant steps towards the frequency that is its own band's mean.
    double a = cents(peak), fa = BandMean(segment, a, half) - a;
    double b = a + fa, fb = BandMean(segment, b, half) - b;
    for (int i = 0; i < 6 && std::fabs(fb) > 1e-4 && fb != fa; ++i) {
        const double c = b - fb * (b - a) / (fb - fa);
        a = b, fa = fb, b = c;
        fb = BandMean(segment, b, half) - b;
    }
    return 1200 * std::log2(b / hz);
}

double SignalMeasures::Bin(size_t k, size_t size) { return static_cast<double>(k) * kRate / static_cast<double>(size); }

// Loudness lost through a fourth-order 300 Hz high-pass: what a phone speaker leaves of a kick.
double SignalMeasures::HighPassLoss(const std::vector<float>& stereo, double lufs) {
    std::vector<float> high = stereo;
    for (size_t c = 0; c < 2; ++c) {
        Biquad a = Biquad::HighPass(300), b = Biquad::HighPass(300);
        for (size_t i = c; i < high.size(); i += 2) high[i] = b.Step(a.Step(high[i]));
    }
    return lufs - Loudness::Integrated(high, static_cast<int>(kRate));
}

double SignalMeasures::Centroid(const std::vector<float>& mono, size_t from, size_t to) {
    const std::vector<float> part(mono.begin() + static_cast<long>(from), mono.begin() + static_cast<long>(to));
    const auto power = PowerDensity::Power(part, 4096);
    double sum = 0, weighted = 0;
    for (size_t k = 0; k < power.size(); ++k) sum += power[k], weighted += power[k] * Bin(k, 4096);
    return sum > 0 ? weighted / sum : 0;
}

double SignalMeasures::Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i)
        ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Both waveforms repeat over the longer one, as they do on stage.
double SignalMeasures::WaveformCorrelation(const std::vector<float>& a, const std::vector<float>& b) {
    const size_t n = std::max(a.size(), b.size());
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) x[i] = a[i % a.size()], y[i] = b[i % b.size()];
    return std::fabs(Correlation(x, y));
}

// Third-octave band levels from 50 Hz to 16 kHz, in dB.
std::vector<double> SignalMeasures::BandPowers(const std::vector<float>& mono) {
    constexpr size_t kSize = 8192;
    const auto power = PowerDensity::Power(mono, kSize);
    std::vector<double> bands;
    for (double centre = 50; centre <= 16000; centre *= std::pow(2.0, 1.0 / 3)) {
        double e = 1e-20;
        for (size_t k = 1; k < power.size(); ++k) {
            const double hz = Bin(k, kSize);
            if (hz >= centre * std::pow(2.0, -1.0 / 6) && hz < centre * std::pow(2.0, 1.0 / 6)) e += power[k];
        }
        bands.push_back(10 * std::log10(e));
    }
    // Bands 60 dB under the strongest count as empty: their exact depth says nothing of the sound.
    const double top = *std::max_element(bands.begin(), bands.end());
    for (double& b : bands) b = std::max(b, top - 60);
    return bands;
}

}  // namespace gen
