#pragma once
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/OfflineAudioDevice.h"
#include "engine/audio/ScheduledBatch.h"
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
    // Changes made while the returned batch lives apply together on that mixer sample (a loop
    // boundary); see ScheduledBatch. A sample already gone applies at the next block start.
    [[nodiscard]] ScheduledBatch Schedule(int64_t mixerSample) { return ScheduledBatch(_mixer, mixerSample); }
    // The earliest sample a batch committed now is still sure to reach: the sample clock offline,
    // where each frame's block is rendered after the frame; one more block with a sound card.
    int64_t earliestSample() const;
    // Installed by the platform: the sound card that pulls from the mixer.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    // No sound card to be had: the mix is rendered in step with the frames, as headless, and
    // thrown away, so the sample clock (and every loop on it) still follows game time.
    void RenderWithoutDevice();
    // The mix is rendered in step with the frames (headless, or no sound card): a slow frame then
    // delays the sound with it, and no batch can come late.
    bool rendersOffline() const { return _offline != nullptr; }
    // While the app is in the background the sound card stops pulling, so the mixer's clock
    // (and every loop grid on it) stands still until it resumes. The sound fades out before the
    // card stops and back in as it resumes, as the listener's pause does.
    void SetDevicePaused(bool paused);
    // The offline mix so far (empty unless recording).
    const std::vector<float>& recorded() const;
    bool WriteRecording(const std::string& file, std::string* error) const;
    // Arms mixer().capture() for `frames` frames of the mix from fromSample on; false while one fills.
    bool StartCapture(int64_t fromSample, int64_t frames);
    bool captureFinished() const { return _mixer.capture().finished(); }
    // Writes a finished capture as 16-bit WAV and frees it; false (with *error) when none is finished.
    bool WriteCapture(const std::string& file, std::string* error);

private:
    void CommitFrame();
    // Fades the mix out and waits, a moment at most, until the sound card has played the fade:
    // a card stopped or closed at full level would cut the sound off with a click.
    void FadeOutDevice();

    Engine& _engine;
    AudioMixer _mixer;
    std::unique_ptr<OfflineAudioDevice> _offline;
    std::unique_ptr<AudioDevice> _device;
    bool _devicePaused = false;
    double _owedFrames = 0;
    int _hook = 0;
};

}  // namespace eng
