#include "engine/audio/OfflineAudioDevice.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"

namespace eng {

OfflineAudioDevice::OfflineAudioDevice(AudioMixer& mixer, bool record) : _mixer(mixer), _record(record) {}

int OfflineAudioDevice::rate() const { return _mixer.rate(); }

void OfflineAudioDevice::Start() {
    _started = true;
    if (_recordFrom < 0) _recordFrom = _mixer.sampleClock();
}

void OfflineAudioDevice::RenderFrames(int frames) {
    if (!_started || frames <= 0) return;
    _scratch.resize(2 * static_cast<size_t>(frames));
    const int64_t mixedAt = _mixer.sampleClock() - _mixer.latencyFrames();
    _mixer.Render(_scratch.data(), frames);
    if (!_record) return;
    // The limiter's delay is dropped once from the front. Counted, not read off the clock, which
    // stands still while the mix is paused.
    if (_skipLeft < 0) _skipLeft = std::max<int64_t>(0, _recordFrom - mixedAt);
    const int64_t skip = std::min<int64_t>(_skipLeft, frames);
    _skipLeft -= skip;
    _recorded.insert(_recorded.end(), _scratch.begin() + 2 * skip, _scratch.end());
}

}  // namespace eng
