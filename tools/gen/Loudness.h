#pragma once
#include <vector>

namespace gen {

// Loudness as a listener hears it (ITU BS.1770 / EBU R128), of interleaved stereo.
class Loudness {
public:
    static constexpr double kSilence = -70;  // what silence measures, instead of minus infinity

    // Integrated loudness in LUFS.
    // Both throw std::runtime_error when the meter fails.
    static double Integrated(const std::vector<float>& stereo, int rate);
    // The highest peak between samples too (four times oversampled), in dBTP.
    static double TruePeak(const std::vector<float>& stereo, int rate);
    static double Db(double linear);
};

}  // namespace gen
