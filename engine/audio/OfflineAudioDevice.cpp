#include "engine/audio/OfflineAudioDevice.h"

#include "engine/audio/AudioMixer.h"

namespace eng {

OfflineAudioDevice::OfflineAudioDevice(AudioMixer& mixer, bool record) : _mixer(mixer), _record(record) {}

int OfflineAudioDevice::rate() const { return _mixer.rate(); }

void OfflineAudioDevice::RenderFrames(int frames) {
    if (!_started || frames <= 0) return;
    _scratch.resize(2 * static_cast<size_t>(frames));
    _mixer.Render(_scratch.data(), frames);
    if (_record) _recorded.insert(_recorded.end(), _scratch.begin(), _scratch.end());
}

}  // namespace eng
