/*
 * Turns the main thread's voice and master changes into batches and renders them as stereo blocks
 * on the audio thread. Changes collect in a vector, Commit or EndSchedule moves them to a backlog,
 * and FlushOne copies them through two rings, commands first and header last. Render drains the
 * headers, parks batches meant for later samples and cuts its block at those samples, so a held
 * change falls between two mixed segments. Results come back through atomics: Publish reports
 * positions, clip generations and the clock. CollectGarbage must run regularly, since it retries
 * waiting batches and frees clips and voice slots.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"

namespace eng {
namespace {

// Far more than one frame of a stage needs; a batch that finds the ring full waits on the main thread.
constexpr size_t kCommandCapacity = 8192;
constexpr size_t kBatchCapacity = 1024;
// Boundaries come a frame or two ahead, so a few dozen batches is already a lot.
constexpr size_t kHeldBatches = 256;
constexpr size_t kHeldCommands = 4096;

// NaN is caught first because clamp would pass it through, and a NaN gain would then spread into
// the samples.
float Unit(float value) { return std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f); }

}  // namespace

// The fade lasts 1/200 second, 240 frames at 48000 Hz, and at least one frame because gain steps
// divide by it. The pause envelope starts full, which means not paused.
AudioMixer::AudioMixer(int rate, int maxVoices)
    : _rate(rate),
      _fadeFrames(std::max(1, rate / 200)),
      _commands(kCommandCapacity),
      _headers(kBatchCapacity),
      _held(kHeldBatches, kHeldCommands),
      _pauseEnvelope(_fadeFrames),
      _limiter(rate) {
    if (rate <= 0 || maxVoices <= 0) throw std::invalid_argument("audio mixer needs a positive rate and voice count");
    _slots.resize(static_cast<size_t>(maxVoices));
    _voices.assign(static_cast<size_t>(maxVoices), Voice(_fadeFrames));
    _status = std::make_unique<VoiceStatus[]>(static_cast<size_t>(maxVoices));
}

// A slot is free only when it is neither live nor retiring. If the first pass finds none, garbage
// collection may free slots whose destruction the audio thread has already handled, so a second
// pass is worthwhile.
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

// The command is queued while the slot is still live, since Queue refuses dead ones. The slot then
// stays retiring until the audio thread reports this new generation, so its number is not reused
// too early.
void AudioMixer::DestroyVoice(VoiceId voice) {
    if (!Queue(voice, {.kind = AudioCommandKind::DestroyVoice})) return;
    VoiceSlot& slot = _slots[voice];
    Current().back().clipSeq = ++slot.clipSeq;
    slot.live = false;
    slot.retiring = true;
}

// The command carries a raw pointer, and the slot keeps the owning reference under the same
// generation number. A null clip still advances the generation, which lets the earlier clips go.
void AudioMixer::SetClip(VoiceId voice, std::shared_ptr<AudioClip> clip) {
    if (!Queue(voice, {.kind = AudioCommandKind::SetClip, .clip = clip.get()})) return;
    VoiceSlot& slot = _slots[voice];
    Current().back().clipSeq = ++slot.clipSeq;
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
    Current().push_back({.kind = AudioCommandKind::SetMasterVolume, .value = Unit(volume)});
}

void AudioMixer::SetOutputVolume(float volume) { _outputVolume.store(Unit(volume), std::memory_order_relaxed); }

void AudioMixer::SetMasterPause(bool paused) {
    Current().push_back({.kind = AudioCommandKind::SetMasterPause, .value = paused ? 1.0f : 0.0f});
}

// On success the command is the last element of Current(), which SetClip and DestroyVoice rely on
// when they fill in clipSeq afterwards.
bool AudioMixer::Queue(VoiceId voice, AudioCommand command) {
    if (voice >= _slots.size() || !_slots[voice].live) {
        Log::Warning("audio voice " + std::to_string(voice) + " is not in use");
        return false;
    }
    command.voice = voice;
    Current().push_back(command);
    return true;
}

// Sends _pending even while a schedule is open. The clear after the move matters because a
// moved-from vector is valid but not guaranteed empty.
void AudioMixer::Commit(int64_t atSample) {
    if (_pending.empty()) return;
    Send(std::move(_pending), atSample);
    _pending.clear();
}

void AudioMixer::BeginSchedule(int64_t atSample) {
    if (_scheduleOpen) throw std::logic_error("an audio schedule is already open");
    _scheduleOpen = true;
    // Negative samples mark immediate batches, so a schedule for -5 becomes one for 0 and stays a
    // scheduled batch.
    _scheduleSample = std::max<int64_t>(0, atSample);
}

void AudioMixer::EndSchedule() {
    if (!_scheduleOpen) return;
    _scheduleOpen = false;
    if (_scheduled.empty()) return;
    Send(std::move(_scheduled), _scheduleSample);
    _scheduled.clear();
}

// New batches join the back of their queue before flushing, so order holds within each kind, while
// a scheduled batch short of room cannot block immediate ones.
void AudioMixer::Send(std::vector<AudioCommand> commands, int64_t atSample) {
    (atSample < 0 ? _backlog : _scheduledBacklog).push_back({atSample, std::move(commands)});
    FlushBacklog();
}

void AudioMixer::FlushBacklog() {
    while (!_backlog.empty() && FlushOne(_backlog, _commands.capacity())) {}
    while (!_scheduledBacklog.empty() && FlushOne(_scheduledBacklog, HeldRoom())) {}
}

// Batches count as held from the moment they are sent, so those still in the ring use up room too.
// With space for 4096 commands, 100 sent and 40 done, 4036 remain.
size_t AudioMixer::HeldRoom() const {
    const uint64_t batches = _heldBatchesSent - _heldBatchesDone.load(std::memory_order_acquire);
    const uint64_t commands = _heldCommandsSent - _heldCommandsDone.load(std::memory_order_acquire);
    if (batches >= _held.maxBatches()) return 0;
    return _held.maxCommands() - static_cast<size_t>(commands);
}

// Sends the front batch, or as much of it as `most` commands allow; false when nothing could go.
bool AudioMixer::FlushOne(std::deque<Batch>& backlog, size_t most) {
    // A part goes whole or not at all, because the audio thread pops exactly as many commands as
    // the header promises. With room for 4096 held commands, a scheduled batch of 5000 sends 4096
    // first and keeps 904 at the front, under the same sample, until room is free again.
    Batch& batch = backlog.front();
    const bool scheduled = batch.atSample >= 0;
    const size_t count =
        std::min({batch.commands.size(), _commands.capacity(), scheduled ? _held.maxCommands() : SIZE_MAX});
    if (count > most || _commands.FreeSpace() < count || _headers.FreeSpace() == 0) return false;
    for (size_t i = 0; i < count; ++i) _commands.TryPush(batch.commands[i]);
    _headers.TryPush({batch.atSample, static_cast<uint32_t>(count)});
    if (scheduled) {
        ++_heldBatchesSent;
        _heldCommandsSent += count;
    }
    if (count == batch.commands.size()) {
        backlog.pop_front();
    } else {
        Log::Warning("audio batch of " + std::to_string(batch.commands.size()) +
                     " changes is larger than the command ring; it is applied in parts");
        batch.commands.erase(batch.commands.begin(), batch.commands.begin() + static_cast<ptrdiff_t>(count));
    }
    return true;
}

int64_t AudioMixer::VoicePosition(VoiceId voice) const {
    return voice < _slots.size() ? _status[voice].position.load(std::memory_order_relaxed) : 0;
}

bool AudioMixer::VoicePlaying(VoiceId voice) const {
    return voice < _slots.size() && _slots[voice].live && _status[voice].playing.load(std::memory_order_relaxed);
}

// The acquire load pairs with the release store in Publish. With generations 3 and 4 stored and 4
// reported, clip 3 is released and clip 4 stays. References are dropped here on the main thread,
// as the audio thread works with raw pointers.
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
    // The zeros also serve as the output for frames left unmixed when a pause ends the loop early.
    std::fill_n(out, 2 * static_cast<size_t>(frames), 0.0f);
    if (frames > _blockFrames.load(std::memory_order_relaxed)) _blockFrames.store(frames, std::memory_order_relaxed);
    TakeBatches();
    int done = 0;
    while (done < frames) {
        // Once due batches are applied, the next held sample lies beyond this position, so the
        // segment is never empty. With the clock at 1000, 512 frames and a batch at 1200, frames 0
        // to 199 are mixed, the batch applies, then 200 to 511 follow.
        ApplyHeldDue(_clock + done);
        int end = frames;
        if (!_held.empty()) end = static_cast<int>(std::min<int64_t>(frames, _held.nextSample() - _clock));
        const int mixed = MixSegment(out + 2 * done, end - done);
        done += mixed;
        if (done < end) break;  // fully paused from here on
    }
    _limiter.Process(out, frames);
    // The capture takes the block as it leaves the mixer, lined up with the samples it was mixed on.
    _capture.Feed(out, done, _clock - _limiter.latency());
    ApplyOutputVolume(out, frames);
    // Paused silence is no part of the timeline: the sample clock, and every loop grid and
    // scheduled batch counted on it, stands still with the voices and goes on where it stopped.
    _clock += done;
    // Runs after the clock has moved, so the published clock names the next sample to mix.
    Publish();
    _renderedFrames.fetch_add(frames, std::memory_order_release);
}

// Everything the main thread has sent: due batches apply now, later ones are held for their sample.
void AudioMixer::TakeBatches() {
    uint64_t heldDone = 0;
    uint64_t commandsDone = 0;
    while (const AudioBatchHeader* batch = _headers.Front()) {
        const bool scheduled = batch->atSample >= 0;
        // A batch for exactly the current clock is due now and is applied below with a lateness of
        // 0, so it does not count as late.
        if (scheduled && batch->atSample > _clock && _held.Fits(batch->count)) {
            for (AudioCommand& command : _held.Add(batch->atSample, batch->count)) {
                command = *_commands.Front();
                _commands.Pop();
            }
        } else {
            if (scheduled) {
                // Reached the audio thread after its sample: it applies here, as near as it can.
                ++heldDone;
                commandsDone += batch->count;
                const int64_t late = _clock - batch->atSample;
                if (late > 0) {
                    _lateBatches.fetch_add(1, std::memory_order_relaxed);
                    if (late > _worstLateness.load(std::memory_order_relaxed))
                        _worstLateness.store(late, std::memory_order_relaxed);
                }
            }
            for (uint32_t i = 0; i < batch->count; ++i) {
                Apply(*_commands.Front());
                _commands.Pop();
            }
        }
        _headers.Pop();
    }
    // The counters are raised after the commands have left the ring, and commands before batches,
    // so a main thread that sees a batch as done also sees its commands as done.
    if (heldDone > 0) {
        _heldCommandsDone.fetch_add(commandsDone, std::memory_order_release);
        _heldBatchesDone.fetch_add(heldDone, std::memory_order_release);
    }
}

void AudioMixer::ApplyHeldDue(int64_t now) {
    while (!_held.empty() && _held.nextSample() <= now) {
        const auto commands = _held.Front();
        for (const AudioCommand& command : commands) Apply(command);
        const size_t count = commands.size();
        _held.PopFront();
        _heldCommandsDone.fetch_add(count, std::memory_order_release);
        _heldBatchesDone.fetch_add(1, std::memory_order_release);
    }
}

void AudioMixer::Apply(const AudioCommand& command) {
    // Master commands leave the voice field at its default 0, so they must branch off before the
    // lookup or they would reach voice 0.
    if (command.kind == AudioCommandKind::SetMasterVolume || command.kind == AudioCommandKind::SetMasterPause) {
        ApplyMaster(command);
        return;
    }
    if (command.voice >= _voices.size()) return;
    _voices[command.voice].Apply(command);
    // Nothing is heard while the pause is silent, so there is nothing to fade from either: a voice
    // stopped or moved meanwhile must not sound its fade-out under the resume's fade-in.
    if (_pauseEnvelope == 0) _voices[command.voice].DropFades();
    // Batches held for later samples may still name this voice, and CreateVoice can hand its
    // number out again.
    if (command.kind == AudioCommandKind::DestroyVoice) _held.ForgetVoice(command.voice);
}

bool AudioMixer::Silent() const {
    return std::none_of(_voices.begin(), _voices.end(), [](const Voice& v) { return v.active(); });
}

void AudioMixer::ApplyMaster(const AudioCommand& command) {
    // With nothing sounding there is nothing to fade: the new state holds from this sample on.
    const bool silent = Silent();
    // A pause only flips the flag here; ApplyMasterGain moves the envelope frame by frame, so a
    // pause reversed halfway continues from the level it had reached.
    if (command.kind == AudioCommandKind::SetMasterPause) {
        _masterPaused = command.value != 0.0f;
        if (silent) _pauseEnvelope = _masterPaused ? 0 : _fadeFrames;
        return;
    }
    _masterVolume = command.value;
    if (silent || (_masterPaused && _pauseEnvelope == 0)) {
        _masterGain = _masterVolume;
        _masterRampLeft = 0;
    } else {
        // The ramp starts from the gain reached so far, also when it interrupts another ramp.
        // Going from 1.0 to 0.4 over 240 frames gives a step of -0.0025.
        _masterStep = (_masterVolume - _masterGain) / static_cast<float>(_fadeFrames);
        _masterRampLeft = _fadeFrames;
    }
}

int AudioMixer::MixSegment(float* out, int frames) {
    int done = 0;
    while (done < frames) {
        // Fully paused: silence, and every voice holds its position; what was still fading out
        // has been faded out by the pause.
        if (_masterPaused && _pauseEnvelope == 0) {
            for (Voice& voice : _voices) voice.DropFades();
            return done;
        }
        // Limiting the run to the envelope keeps it from falling below zero. With 100 left of a
        // 512-frame segment, 100 frames are mixed, the envelope hits 0 and the next pass returns
        // 100.
        const int n = _masterPaused ? std::min(frames - done, _pauseEnvelope) : frames - done;
        for (Voice& voice : _voices) {
            if (voice.active()) voice.Mix(out + 2 * done, n);
        }
        ApplyMasterGain(out + 2 * done, n);
        done += n;
    }
    return done;
}

void AudioMixer::ApplyMasterGain(float* out, int frames) {
    // The steady state needs one constant gain, or no work at all at exactly 1.
    if (!_masterPaused && _pauseEnvelope == _fadeFrames && _masterRampLeft == 0) {
        if (_masterGain != 1.0f) {
            for (int i = 0; i < 2 * frames; ++i) out[i] *= _masterGain;
        }
        return;
    }
    const float fade = static_cast<float>(_fadeFrames);
    for (int k = 0; k < frames; ++k) {
        // The resume mirrors the pause (1, ..., 1/F, then silence, then 1/F, ..., 1): every frame
        // of the timeline is heard, so the song goes on exactly where it stopped.
        if (!_masterPaused && _pauseEnvelope < _fadeFrames) ++_pauseEnvelope;
        const float g = _masterGain * static_cast<float>(_pauseEnvelope) / fade;
        if (_masterPaused) --_pauseEnvelope;
        // The gain moves after this frame's factor is computed, so a ramp begins at the old level.
        // The last step assigns the target itself, which removes accumulated rounding error.
        if (_masterRampLeft > 0) _masterGain = --_masterRampLeft == 0 ? _masterVolume : _masterGain + _masterStep;
        out[2 * k] *= g;
        out[2 * k + 1] *= g;
    }
}

void AudioMixer::ApplyOutputVolume(float* out, int frames) {
    const float target = _outputVolume.load(std::memory_order_relaxed);
    if (_outputGain == target) {
        if (target != 1.0f) {
            for (int i = 0; i < 2 * frames; ++i) out[i] *= target;
        }
        return;
    }
    // The whole way from silence to full takes fadeFrames().
    const float step = 1.0f / static_cast<float>(_fadeFrames);
    for (int k = 0; k < frames; ++k) {
        // The step is fixed, so the glide time follows the distance: 1.0 to 0.5 takes about 120
        // frames when a full fade is 240. The min and max land exactly on the target, which lets
        // the equality test above succeed later.
        _outputGain =
            _outputGain < target ? std::min(target, _outputGain + step) : std::max(target, _outputGain - step);
        out[2 * k] *= _outputGain;
        out[2 * k + 1] *= _outputGain;
    }
}

// The clock is stored last with release, so a reader that acquires it first sees voice states at
// least as recent as that block.
void AudioMixer::Publish() {
    for (size_t i = 0; i < _voices.size(); ++i) {
        _status[i].position.store(_voices[i].position(), std::memory_order_relaxed);
        _status[i].playing.store(_voices[i].playing(), std::memory_order_relaxed);
        _status[i].clipsHeldFrom.store(_voices[i].clipsHeldFrom(), std::memory_order_release);
    }
    _publishedClock.store(_clock, std::memory_order_release);
}

}  // namespace eng
