#pragma once
#include <vector>

namespace gen {

// Small building blocks the voices share.
class VoiceShaping {
public:
    // Linear ramps at both ends, so a note never starts or stops on a step.
    static void Fade(std::vector<float>& samples, double attackSeconds, double releaseSeconds);
    // Band-limited sawtooth at phase in [0, 1) advancing by step per sample.
    static double Saw(double phase, double step);
    // Band-limited square (pulse of the given width), centred on zero.
    static double Pulse(double phase, double step, double width);
    // Attack, then hold at 1 until the note's end, then an exponential release of the given time.
    static double Envelope(double t, double attack, double noteLength, double release);
};

}  // namespace gen
