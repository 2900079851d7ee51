#include "engine/audio/AudioSystem.h"

#include <chrono>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/WavWriter.h"

namespace eng {
namespace {
AudioSystem* g_current = nullptr;
}

AudioSystem::AudioSystem(Engine& engine, AudioOptions options) : _engine(engine), _mixer(options.rate) {
    if (options.offline) {
        _offline = std::make_unique<OfflineAudioDevice>(_mixer, options.record);
        _offline->Start();
    }
    _hook = _engine.AddFrameHook(FramePhase::AudioCommit, [this] { CommitFrame(); });
    g_current = this;
    // The listener may have been set before any sound could play (settings read at boot).
    if (AudioListener::pause()) _mixer.SetMasterPause(true);
    if (AudioListener::volume() != 1.0f) _mixer.SetMasterVolume(AudioListener::volume());
    _mixer.SetOutputVolume(AudioListener::outputVolume());
    _mixer.Commit();
}

AudioSystem::~AudioSystem() {
    _engine.RemoveFrameHook(_hook);
    if (_device && !_devicePaused) {
        FadeOutDevice();
        _device->Stop();
    }
    _device.reset();
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_current; }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    _device = std::move(device);
    if (_device) _device->Start();
}

void AudioSystem::RenderWithoutDevice() {
    if (_offline) return;
    _offline = std::make_unique<OfflineAudioDevice>(_mixer, false);
    _offline->Start();
}

void AudioSystem::SetDevicePaused(bool paused) {
    if (!_device || paused == _devicePaused) return;
    _devicePaused = paused;
    if (paused) {
        FadeOutDevice();
        _device->Stop();
        return;
    }
    // The pause faded out stays until the card pulls again; the listener may still want silence.
    _mixer.SetMasterPause(AudioListener::pause());
    _mixer.Commit();
    _device->Start();
}

void AudioSystem::FadeOutDevice() {
    _mixer.SetMasterPause(true);
    _mixer.Commit();
    // A block to take the change and render the fade, and two more to push it through the
    // card's own buffering; a card that has stopped pulling is not waited for long.
    const int64_t until = _mixer.renderedFrames() + _mixer.fadeFrames() + _mixer.latencyFrames() +
                          3 * static_cast<int64_t>(_mixer.blockFrames());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    while (_mixer.renderedFrames() < until && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void AudioSystem::CommitFrame() {
    // Committed before rendering, so an offline frame's changes are heard in that frame's own
    // block.
    _mixer.Commit();
    if (_offline) {
        // Whole frames of audio per video frame; the fraction is carried so the clocks stay together.
        _owedFrames += _engine.time().unscaledDeltaTime * _mixer.rate();
        // At 48000 Hz a 1/144 s frame owes 333.33 frames: 333 are rendered and 0.33 carried, so
        // about every third frame renders 334.
        const int frames = static_cast<int>(_owedFrames);
        _owedFrames -= frames;
        if (frames > 0) _offline->RenderFrames(frames);
    }
    _mixer.CollectGarbage();
}

const std::vector<float>& AudioSystem::recorded() const {
    static const std::vector<float> none;
    return _offline ? _offline->recorded() : none;
}

int64_t AudioSystem::earliestSample() const { return _mixer.sampleClock() + (_offline ? 0 : _mixer.blockFrames()); }

bool AudioSystem::StartCapture(int64_t fromSample, int64_t frames) { return _mixer.capture().Arm(fromSample, frames); }

bool AudioSystem::WriteCapture(const std::string& file, std::string* error) {
    if (!_mixer.capture().finished()) {
        if (error) *error = "no finished capture to write to " + file;
        return false;
    }
    if (!WavWriter::Write(file, _mixer.capture().samples(), _mixer.rate(), WavSampleFormat::Pcm16, error)) return false;
    // Reached only after a successful write, so a failed one leaves the capture in place for
    // another try.
    _mixer.capture().Take();
    return true;
}

bool AudioSystem::WriteRecording(const std::string& file, std::string* error) const {
    return WavWriter::Write(file, recorded(), _mixer.rate(), WavSampleFormat::Pcm16, error);
}

}  // namespace eng
