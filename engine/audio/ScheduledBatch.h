#pragma once
#include <cstdint>

namespace eng {

class AudioMixer;

// While it lives, every change made to audio sources (and the listener) lands in one batch that
// the mixer applies on one sample, so the restarts of a loop boundary start together exactly
// there. It is sent when it goes out of scope; one may be open at a time.
//     { auto batch = AudioSystem::Current()->Schedule(boundary); a.SetTimeSamples(0); a.Play(); b.SetVolume(1); }
class ScheduledBatch {
public:
    ScheduledBatch(AudioMixer& mixer, int64_t mixerSample);
    ~ScheduledBatch();
    ScheduledBatch(const ScheduledBatch&) = delete;
    ScheduledBatch& operator=(const ScheduledBatch&) = delete;

    int64_t sample() const { return _sample; }

private:
    AudioMixer& _mixer;
    int64_t _sample;
};

}  // namespace eng
