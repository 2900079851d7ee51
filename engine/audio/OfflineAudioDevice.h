#pragma once
#include <cstdint>
#include <vector>

#include "engine/audio/AudioDevice.h"

namespace eng {

class AudioMixer;

// Renders the mix on demand instead of on a sound card's clock (headless runs, tests, --record).
class OfflineAudioDevice : public AudioDevice {
public:
    // With record, what is rendered is kept in recorded(); otherwise it is thrown away.
    explicit OfflineAudioDevice(AudioMixer& mixer, bool record);

    int rate() const override;
    void Start() override;
    void Stop() override { _started = false; }

    // Renders `frames` frames in one block; nothing while stopped.
    void RenderFrames(int frames);
    // The mix from the sample the device was first started on, lined up with the mixer's clock
    // (the limiter's delay taken off): frame i was mixed at that sample + i.
    const std::vector<float>& recorded() const { return _recorded; }

private:
    AudioMixer& _mixer;
    bool _record;
    bool _started = false;
    int64_t _recordFrom = -1;
    int64_t _skipLeft = -1;  // limiter delay frames still to drop; -1 before the first block
    std::vector<float> _scratch;
    std::vector<float> _recorded;
};

}  // namespace eng
