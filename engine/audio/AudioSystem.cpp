#include "engine/audio/AudioSystem.h"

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
}

AudioSystem::~AudioSystem() {
    _engine.RemoveFrameHook(_hook);
    if (_device) _device->Stop();
    _device.reset();
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_current; }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    _device = std::move(device);
    if (_device) _device->Start();
}

void AudioSystem::CommitFrame() {
    _mixer.Commit();
    if (_offline) {
        // Whole frames of audio per video frame; the fraction is carried so the clocks stay together.
        _owedFrames += _engine.time().unscaledDeltaTime * _mixer.rate();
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

bool AudioSystem::WriteRecording(const std::string& file, std::string* error) const {
    return WavWriter::Write(file, recorded(), _mixer.rate(), WavSampleFormat::Pcm16, error);
}

}  // namespace eng
