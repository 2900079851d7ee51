#pragma once

namespace eng {

// The mix's output stage: keeps every sample under the ceiling however many voices sound.
// It adds no delay, so voices stay on the sample they were started on, and its gain depends on
// past samples only: the same mix gives the same output whatever the block sizes.
// Below the knee it passes samples through untouched.
class MasterLimiter {
public:
    // -1 dBFS on the samples; the knee sits above what a few voices reach, which pass untouched.
    static constexpr float kCeiling = 0.891f;
    static constexpr float kKnee = 0.85f;

    explicit MasterLimiter(int rate);

    void Process(float* interleavedStereo, int frames);
    float gain() const { return _gain; }

private:
    float TargetGain(float peak) const;

    int _holdFrames;
    float _release;  // share of the way back to unity gained per sample
    float _gain = 1.0f;
    int _holdLeft = 0;
};

}  // namespace eng
