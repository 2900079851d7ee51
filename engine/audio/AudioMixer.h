#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioCommand.h"
#include "engine/audio/HeldBatches.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/audio/MixCapture.h"
#include "engine/audio/SpscQueue.h"
#include "engine/audio/Voice.h"

namespace eng {

class AudioClip;

// The engine's output rate; clips are resampled to it once, at load.
inline constexpr int kDefaultOutputRate = 48000;

// Mixes voices sample-accurately. The main thread queues changes into the current batch and
// commits it once per frame; the audio thread applies every change of a batch on one sample,
// so loops restarted in the same frame start together. Immediate batches apply at the next block
// start in commit order; a batch named for a later sample waits aside on the audio thread and
// applies exactly there, never holding back the batches committed after it.
// Main-thread calls are for one thread only; Render is for one (other) thread only.
class AudioMixer {
public:
    explicit AudioMixer(int rate = kDefaultOutputRate, int maxVoices = 64);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int rate() const { return _rate; }
    int fadeFrames() const { return _fadeFrames; }
    // Render's output lags the mix by this many frames (the limiter's look-ahead): what was mixed
    // at sample S leaves Render at S + latencyFrames().
    int latencyFrames() const { return _limiter.latency(); }

    // --- main thread ---
    // Throws when every voice is in use. A new voice has no clip, volume 1, no loop, position 0.
    VoiceId CreateVoice();
    void DestroyVoice(VoiceId voice);
    // The mixer keeps the clip alive until the audio thread has let go of it. Resets the position to 0 and stops.
    void SetClip(VoiceId voice, std::shared_ptr<AudioClip> clip);
    // From the current position; a start past the first frame fades in over fadeFrames().
    void Play(VoiceId voice);
    // Keeps the position exactly; what was sounding fades out on its own.
    void Pause(VoiceId voice);
    void Stop(VoiceId voice);
    // Clamped to the clip. While playing, the old and new positions cross-fade.
    void SetPosition(VoiceId voice, int64_t frame);
    // Clamped to 0..1; ramps while playing. A silent voice keeps advancing like an audible one.
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    void SetMasterVolume(float volume);
    // The level at the speakers (the player's own volume), clamped to 0..1: applied after the
    // capture, so a saved song keeps the mix's level. Heard from the next block on, outside the
    // frame's batch, gliding there within fadeFrames() so it never clicks.
    void SetOutputVolume(float volume);
    float outputVolume() const { return _outputVolume.load(std::memory_order_relaxed); }
    // Paused: fades out over fadeFrames(), then silence with every voice held where it was and
    // the sample clock standing still until the pause ends.
    void SetMasterPause(bool paused);
    // atSample < 0: at the start of the next rendered block; otherwise on that mixer sample,
    // or at the next block start when it has already passed (counted in lateBatches()).
    void Commit(int64_t atSample = -1);
    // Until EndSchedule, every change above goes into one batch of its own for atSample; the
    // frame's other changes keep collecting for the next Commit. Throws when one is already open.
    void BeginSchedule(int64_t atSample);
    void EndSchedule();
    // The sample of the open scheduled batch; -1 when none is open.
    int64_t scheduleSample() const { return _scheduleOpen ? _scheduleSample : -1; }

    // As of the last rendered block.
    int64_t sampleClock() const { return _publishedClock.load(std::memory_order_acquire); }
    // The largest block rendered so far (0 before the first): a batch named for a sample before
    // sampleClock() + blockFrames() may already be too late for a sound card's callback.
    int blockFrames() const { return _blockFrames.load(std::memory_order_relaxed); }
    // Frames Render has handed out so far, paused silence included: what the sound card was given.
    int64_t renderedFrames() const { return _renderedFrames.load(std::memory_order_acquire); }
    // Scheduled batches that reached the audio thread after their sample, and the largest delay.
    uint64_t lateBatches() const { return _lateBatches.load(std::memory_order_relaxed); }
    int64_t worstLateness() const { return _worstLateness.load(std::memory_order_relaxed); }
    // Arm it to copy the finished mix from a sample on (a song export); it counts mixer samples,
    // so a capture from S starts with what was mixed at S.
    MixCapture& capture() { return _capture; }
    const MixCapture& capture() const { return _capture; }
    int64_t VoicePosition(VoiceId voice) const;
    bool VoicePlaying(VoiceId voice) const;
    // Once per frame: releases clips and voices the audio thread no longer uses, and sends
    // batches that found the ring full.
    void CollectGarbage();

    // --- audio thread: never locks, allocates or touches files ---
    void Render(float* interleavedStereo, int frames);

private:
    struct Batch {
        int64_t atSample;
        std::vector<AudioCommand> commands;
    };
    struct VoiceSlot {
        bool live = false;
        bool retiring = false;
        uint32_t clipSeq = 0;
        std::vector<std::pair<uint32_t, std::shared_ptr<AudioClip>>> clips;
    };
    struct VoiceStatus {
        std::atomic<int64_t> position{0};
        std::atomic<bool> playing{false};
        std::atomic<uint32_t> clipsHeldFrom{0};
    };

    std::vector<AudioCommand>& Current() { return _scheduleOpen ? _scheduled : _pending; }
    bool Queue(VoiceId voice, AudioCommand command);
    void Send(std::vector<AudioCommand> commands, int64_t atSample);
    void FlushBacklog();
    bool FlushOne(std::deque<Batch>& backlog, size_t most);
    size_t HeldRoom() const;
    void TakeBatches();
    void ApplyHeldDue(int64_t now);
    void Apply(const AudioCommand& command);
    void ApplyMaster(const AudioCommand& command);
    bool Silent() const;
    // Returns the frames mixed: fewer than asked once the master pause has faded out.
    int MixSegment(float* out, int frames);
    void ApplyMasterGain(float* out, int frames);
    void ApplyOutputVolume(float* out, int frames);
    void Publish();

    int _rate;
    int _fadeFrames;

    // Main thread.
    std::vector<VoiceSlot> _slots;
    std::vector<AudioCommand> _pending;
    std::vector<AudioCommand> _scheduled;
    bool _scheduleOpen = false;
    int64_t _scheduleSample = 0;
    std::deque<Batch> _backlog;
    // Scheduled batches wait here, not in _backlog, until the audio thread has room to hold them.
    std::deque<Batch> _scheduledBacklog;
    uint64_t _heldCommandsSent = 0;
    uint64_t _heldBatchesSent = 0;

    SpscQueue<AudioCommand> _commands;
    SpscQueue<AudioBatchHeader> _headers;

    // Audio thread.
    HeldBatches _held;
    std::vector<Voice> _voices;
    int64_t _clock = 0;
    float _masterVolume = 1.0f;
    float _masterGain = 1.0f;
    float _masterStep = 0.0f;
    int _masterRampLeft = 0;
    bool _masterPaused = false;
    int _pauseEnvelope;
    MasterLimiter _limiter;
    float _outputGain = 1.0f;

    // Written by the audio thread after each block, read by the main thread.
    std::unique_ptr<VoiceStatus[]> _status;
    std::atomic<int64_t> _publishedClock{0};
    std::atomic<int> _blockFrames{0};
    std::atomic<int64_t> _renderedFrames{0};
    // Scheduled commands and batches the audio thread no longer holds (applied or late).
    std::atomic<uint64_t> _heldCommandsDone{0};
    std::atomic<uint64_t> _heldBatchesDone{0};
    std::atomic<uint64_t> _lateBatches{0};
    std::atomic<int64_t> _worstLateness{0};
    std::atomic<float> _outputVolume{1.0f};
    MixCapture _capture;
};

}  // namespace eng
