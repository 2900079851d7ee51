#pragma once
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/OfflineAudioDevice.h"
#include "engine/core/Engine.h"

namespace eng {

// How an AudioSystem plays: on a sound card (installed with SetDevice) or rendered offline in
// step with the frames, optionally keeping every sample for WriteRecording.
struct AudioOptions {
    bool offline = false;
    bool record = false;
    int rate = kDefaultOutputRate;
};

// The running engine's sound: one mixer, the frame's changes committed once per frame, fed by a
// sound card or rendered offline in step with the frames (headless runs, tests, --record).
class AudioSystem {
public:
    // Offline: every Tick renders the frame's share of samples; record keeps them for WriteRecording.
    explicit AudioSystem(Engine& engine, AudioOptions options = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // nullptr when no audio system runs (sources then stay silent).
    static AudioSystem* Current();

    AudioMixer& mixer() { return _mixer; }
    // Installed by the platform: the sound card that pulls from the mixer.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    // The offline mix so far (empty unless recording).
    const std::vector<float>& recorded() const;
    bool WriteRecording(const std::string& file, std::string* error) const;

private:
    void CommitFrame();

    Engine& _engine;
    AudioMixer _mixer;
    std::unique_ptr<OfflineAudioDevice> _offline;
    std::unique_ptr<AudioDevice> _device;
    double _owedFrames = 0;
    int _hook = 0;
};

}  // namespace eng
