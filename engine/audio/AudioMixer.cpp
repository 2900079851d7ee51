#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace eng {
namespace {

// Far more than one frame of a stage needs; a batch that finds the ring full waits on the main thread.
constexpr size_t kCommandCapacity = 8192;
constexpr size_t kBatchCapacity = 1024;

float Unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

AudioMixer::AudioMixer(int rate, int maxVoices)
    : _rate(rate),
      _fadeFrames(std::max(1, rate / 200)),
      _commands(kCommandCapacity),
      _headers(kBatchCapacity),
      _pauseEnvelope(_fadeFrames),
      _limiter(rate) {
    if (rate <= 0 || maxVoices <= 0) throw std::invalid_argument("audio mixer needs a positive rate and voice count");
    _slots.resize(static_cast<size_t>(maxVoices));
    _voices.assign(static_cast<size_t>(maxVoices), Voice(_fadeFrames));
    _status = std::make_unique<VoiceStatus[]>(static_cast<size_t>(maxVoices));
}

VoiceId AudioMixer::CreateVoice() {
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (size_t i = 0; i < _slots.size(); ++i) {
            if (!_slots[i].live && !_slots[i].retiring) {
                _slots[i].live = true;
                return static_cast<VoiceId>(i);
            }
        }
        CollectGarbage();
    }
    throw std::runtime_error("all " + std::to_string(_slots.size()) + " audio voices are in use");
}

void AudioMixer::DestroyVoice(VoiceId voice) {
    if (!Queue(voice, {.kind = AudioCommandKind::DestroyVoice})) return;
    VoiceSlot& slot = _slots[voice];
    _pending.back().clipSeq = ++slot.clipSeq;
    slot.live = false;
    slot.retiring = true;
}

void AudioMixer::SetClip(VoiceId voice, std::shared_ptr<AudioClip> clip) {
    if (!Queue(voice, {.kind = AudioCommandKind::SetClip, .clip = clip.get()})) return;
    VoiceSlot& slot = _slots[voice];
    _pending.back().clipSeq = ++slot.clipSeq;
    if (clip) slot.clips.emplace_back(slot.clipSeq, std::move(clip));
}

void AudioMixer::Play(VoiceId voice) { Queue(voice, {.kind = AudioCommandKind::Play}); }
void AudioMixer::Pause(VoiceId voice) { Queue(voice, {.kind = AudioCommandKind::Pause}); }
void AudioMixer::Stop(VoiceId voice) { Queue(voice, {.kind = AudioCommandKind::Stop}); }

void AudioMixer::SetPosition(VoiceId voice, int64_t frame) {
    Queue(voice, {.kind = AudioCommandKind::SetPosition, .frame = frame});
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    Queue(voice, {.kind = AudioCommandKind::SetVolume, .value = Unit(volume)});
}

void AudioMixer::SetLoop(VoiceId voice, bool loop) {
    Queue(voice, {.kind = AudioCommandKind::SetLoop, .value = loop ? 1.0f : 0.0f});
}

void AudioMixer::SetMasterVolume(float volume) {
    _pending.push_back({.kind = AudioCommandKind::SetMasterVolume, .value = Unit(volume)});
}

void AudioMixer::SetMasterPause(bool paused) {
    _pending.push_back({.kind = AudioCommandKind::SetMasterPause, .value = paused ? 1.0f : 0.0f});
}

bool AudioMixer::Queue(VoiceId voice, AudioCommand command) {
    if (voice >= _slots.size() || !_slots[voice].live) {
        Log::Warning("audio voice " + std::to_string(voice) + " is not in use");
        return false;
    }
    command.voice = voice;
    _pending.push_back(command);
    return true;
}

void AudioMixer::Commit(int64_t atSample) {
    if (_pending.empty()) return;
    _backlog.push_back({atSample, std::move(_pending)});
    _pending.clear();
    FlushBacklog();
}

void AudioMixer::FlushBacklog() {
    while (!_backlog.empty()) {
        Batch& batch = _backlog.front();
        const size_t count = std::min(batch.commands.size(), _commands.capacity());
        if (_commands.FreeSpace() < count || _headers.FreeSpace() == 0) return;
        for (size_t i = 0; i < count; ++i) _commands.TryPush(batch.commands[i]);
        _headers.TryPush({batch.atSample, static_cast<uint32_t>(count)});
        if (count == batch.commands.size()) {
            _backlog.pop_front();
        } else {
            Log::Warning("audio batch of " + std::to_string(batch.commands.size()) +
                         " changes is larger than the command ring; it is applied in parts");
            batch.commands.erase(batch.commands.begin(), batch.commands.begin() + static_cast<ptrdiff_t>(count));
        }
    }
}

int64_t AudioMixer::VoicePosition(VoiceId voice) const {
    return voice < _slots.size() ? _status[voice].position.load(std::memory_order_relaxed) : 0;
}

bool AudioMixer::VoicePlaying(VoiceId voice) const {
    return voice < _slots.size() && _slots[voice].live && _status[voice].playing.load(std::memory_order_relaxed);
}

void AudioMixer::CollectGarbage() {
    FlushBacklog();
    for (size_t i = 0; i < _slots.size(); ++i) {
        VoiceSlot& slot = _slots[i];
        if (slot.clips.empty() && !slot.retiring) continue;
        const uint32_t heldFrom = _status[i].clipsHeldFrom.load(std::memory_order_acquire);
        std::erase_if(slot.clips, [heldFrom](const auto& entry) { return entry.first < heldFrom; });
        if (slot.retiring && heldFrom >= slot.clipSeq) slot.retiring = false;
    }
}

void AudioMixer::Render(float* out, int frames) {
    std::fill_n(out, 2 * static_cast<size_t>(frames), 0.0f);
    for (int done = 0; done < frames;) {
        const int64_t now = _clock + done;
        ApplyDue(done == 0, now);
        int end = frames;
        if (const AudioBatchHeader* next = _headers.Front(); next && next->atSample > now) {
            end = static_cast<int>(std::min<int64_t>(frames, next->atSample - _clock));
        }
        MixSegment(out + 2 * done, end - done);
        done = end;
    }
    _limiter.Process(out, frames);
    _clock += frames;
    Publish();
}

void AudioMixer::ApplyDue(bool atBlockStart, int64_t now) {
    while (const AudioBatchHeader* batch = _headers.Front()) {
        // Mid-block only a batch named for exactly this sample; a late one waits for the block start.
        if (atBlockStart ? batch->atSample > now : batch->atSample != now) return;
        for (uint32_t i = 0; i < batch->count; ++i) {
            const AudioCommand& command = *_commands.Front();
            if (command.kind == AudioCommandKind::SetMasterVolume || command.kind == AudioCommandKind::SetMasterPause) {
                ApplyMaster(command);
            } else if (command.voice < _voices.size()) {
                _voices[command.voice].Apply(command);
            }
            _commands.Pop();
        }
        _headers.Pop();
    }
}

void AudioMixer::ApplyMaster(const AudioCommand& command) {
    if (command.kind == AudioCommandKind::SetMasterPause) {
        _masterPaused = command.value != 0.0f;
        return;
    }
    _masterVolume = command.value;
    if (_masterPaused && _pauseEnvelope == 0) {
        _masterGain = _masterVolume;
        _masterRampLeft = 0;
    } else {
        _masterStep = (_masterVolume - _masterGain) / static_cast<float>(_fadeFrames);
        _masterRampLeft = _fadeFrames;
    }
}

void AudioMixer::MixSegment(float* out, int frames) {
    for (int done = 0; done < frames;) {
        // Fully paused: silence, and every voice holds its position.
        if (_masterPaused && _pauseEnvelope == 0) return;
        const int n = _masterPaused ? std::min(frames - done, _pauseEnvelope) : frames - done;
        for (Voice& voice : _voices) {
            if (voice.active()) voice.Mix(out + 2 * done, n);
        }
        ApplyMasterGain(out + 2 * done, n);
        done += n;
    }
}

void AudioMixer::ApplyMasterGain(float* out, int frames) {
    if (!_masterPaused && _pauseEnvelope == _fadeFrames && _masterRampLeft == 0) {
        if (_masterGain != 1.0f) {
            for (int i = 0; i < 2 * frames; ++i) out[i] *= _masterGain;
        }
        return;
    }
    const float fade = static_cast<float>(_fadeFrames);
    for (int k = 0; k < frames; ++k) {
        const float g = _masterGain * static_cast<float>(_pauseEnvelope) / fade;
        if (_masterPaused) {
            --_pauseEnvelope;
        } else if (_pauseEnvelope < _fadeFrames) {
            ++_pauseEnvelope;
        }
        if (_masterRampLeft > 0) _masterGain = --_masterRampLeft == 0 ? _masterVolume : _masterGain + _masterStep;
        out[2 * k] *= g;
        out[2 * k + 1] *= g;
    }
}

void AudioMixer::Publish() {
    for (size_t i = 0; i < _voices.size(); ++i) {
        _status[i].position.store(_voices[i].position(), std::memory_order_relaxed);
        _status[i].playing.store(_voices[i].playing(), std::memory_order_relaxed);
        _status[i].clipsHeldFrom.store(_voices[i].clipsHeldFrom(), std::memory_order_release);
    }
    _publishedClock.store(_clock, std::memory_order_release);
}

}  // namespace eng
