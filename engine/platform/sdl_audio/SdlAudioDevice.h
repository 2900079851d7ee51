#pragma once
#include <cstdint>
#include <future>
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace eng {

class AudioMixer;

// The default sound card, fed from its own thread by AudioMixer::Render. The device plays at
// the mixer's rate (the system converts if the card runs at another one); blocks are ~1024 frames.
// Must be destroyed before the mixer.
class SdlAudioDevice : public AudioDevice {
public:
    // Throws when no output device can be opened.
    explicit SdlAudioDevice(AudioMixer& mixer);
    ~SdlAudioDevice() override;
    // Opens the card on a thread of its own, since finding one can take a tenth of a second; the
    // thread frees what SDL kept for it before it ends. The future throws as the constructor does.
    static std::future<std::unique_ptr<AudioDevice>> OpenInBackground(AudioMixer& mixer);
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int rate() const override { return _rate; }
    int blockFrames() const { return _blockFrames; }
    void Start() override;
    // Returns once the callback is no longer running.
    void Stop() override;

private:
    AudioMixer& _mixer;
    uint32_t _device = 0;
    int _rate = 0;
    int _blockFrames = 0;
};

}  // namespace eng
