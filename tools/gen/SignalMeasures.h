#pragma once
#include <cstddef>
#include <vector>

namespace gen {

// Measures of decoded loops at the generator's rate (LoopSynth::kRate); stereo is interleaved.
class SignalMeasures {
public:
    static std::vector<float> Mono(const std::vector<float>& stereo);
    // DC offset of the worse channel, in dBFS.
    static double Dc(const std::vector<float>& stereo);
    // The pitch of the note of `frames` from `start` (wrapping round the loop) in cents from hz.
    static double NoteCents(const std::vector<float>& mono, long start, long frames, double hz);
    // The frequency of bin k of a PowerDensity spectrum of `size`.
    static double Bin(size_t k, size_t size);
    // Loudness lost through a fourth-order 300 Hz high-pass, given the loop's loudness in LUFS.
    static double HighPassLoss(const std::vector<float>& stereo, double lufs);
    // Power-weighted mean frequency of mono[from, to), in Hz.
    static double Centroid(const std::vector<float>& mono, size_t from, size_t to);
    // Pearson's r over the shorter of the two.
    static double Correlation(const std::vector<double>& a, const std::vector<double>& b);
    // |r| of two waveforms, each repeated over the longer one.
    static double WaveformCorrelation(const std::vector<float>& a, const std::vector<float>& b);
    // Third-octave band levels from 50 Hz to 16 kHz, in dB.
    static std::vector<double> BandPowers(const std::vector<float>& mono);
};

}  // namespace gen
