#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/audio/AudioCommand.h"
#include "engine/audio/MasterLimiter.h"
#include "engine/audio/SpscQueue.h"
#include "engine/audio/Voice.h"

namespace eng {

class AudioClip;

// The engine's output rate; clips are resampled to it once, at load.
inline constexpr int kDefaultOutputRate = 48000;

// Mixes voices sample-accurately. The main thread queues changes into the current batch and
// commits it once per frame; the audio thread applies every change of a batch on one sample,
// so loops restarted in the same frame start together. Batches apply in commit order.
// Main-thread calls are for one thread only; Render is for one (other) thread only.
class AudioMixer {
public:
    explicit AudioMixer(int rate = kDefaultOutputRate, int maxVoices = 64);
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    int rate() const { return _rate; }
    int fadeFrames() const { return _fadeFrames; }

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
    // Paused: fades out over fadeFrames(), then silence with every voice held where it was.
    void SetMasterPause(bool paused);
    // atSample < 0: at the start of the next rendered block; otherwise on that mixer sample,
    // or at the next block start when it has already passed.
    void Commit(int64_t atSample = -1);

    // As of the last rendered block.
    int64_t sampleClock() const { return _publishedClock.load(std::memory_order_acquire); }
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

    bool Queue(VoiceId voice, AudioCommand command);
    void FlushBacklog();
    void ApplyDue(bool atBlockStart, int64_t now);
    void ApplyMaster(const AudioCommand& command);
    void MixSegment(float* out, int frames);
    void ApplyMasterGain(float* out, int frames);
    void Publish();

    int _rate;
    int _fadeFrames;

    // Main thread.
    std::vector<VoiceSlot> _slots;
    std::vector<AudioCommand> _pending;
    std::deque<Batch> _backlog;

    SpscQueue<AudioCommand> _commands;
    SpscQueue<AudioBatchHeader> _headers;

    // Audio thread.
    std::vector<Voice> _voices;
    int64_t _clock = 0;
    float _masterVolume = 1.0f;
    float _masterGain = 1.0f;
    float _masterStep = 0.0f;
    int _masterRampLeft = 0;
    bool _masterPaused = false;
    int _pauseEnvelope;
    MasterLimiter _limiter;

    // Written by the audio thread after each block, read by the main thread.
    std::unique_ptr<VoiceStatus[]> _status;
    std::atomic<int64_t> _publishedClock{0};
};

}  // namespace eng
