#pragma once
#include <cstdint>

#include "engine/audio/AudioCommand.h"

namespace eng {

class AudioClip;

// One voice as the audio thread sees it. Never allocates; the clips it points at are kept
// alive by the main thread until clipsHeldFrom() has moved past their generation.
class Voice {
public:
    explicit Voice(int fadeFrames);

    void Apply(const AudioCommand& command);
    // Adds `frames` frames of this voice into interleaved stereo `out`.
    void Mix(float* out, int frames);
    // While nothing is heard: forgets the fade-out of where it was and the fade-in of where it is,
    // so it comes back from its own position alone.
    void DropFades();

    bool active() const { return _playing || _tail.clip; }
    bool playing() const { return _playing; }
    int64_t position() const { return _position; }
    // Oldest clip generation still read by this voice; older clips may be released.
    uint32_t clipsHeldFrom() const { return _tail.clip ? _tail.clipSeq : _clipSeq; }

private:
    // What remains audible of where the voice was before a pause, stop or jump: it fades out
    // on its own while the voice itself keeps its exact position.
    struct Tail {
        const AudioClip* clip = nullptr;
        uint32_t clipSeq = 0;
        int64_t position = 0;
        bool loop = false;
        float gain = 0.0f;
        int left = 0;
    };

    void SetClip(const AudioCommand& command);
    void Play();
    void SetPosition(int64_t frame);
    void SetVolume(float volume);
    void Halt();
    void Reset(uint32_t clipSeq);
    void StartTail();
    float CurrentGain() const;
    void MixMain(float* out, int frames);
    void MixTail(float* out, int frames);

    int _fadeFrames;
    const AudioClip* _clip = nullptr;
    uint32_t _clipSeq = 0;
    int64_t _position = 0;
    bool _playing = false;
    bool _loop = false;
    float _volume = 1.0f;
    float _gain = 1.0f;
    float _gainStep = 0.0f;
    int _rampLeft = 0;
    int _fadeInLeft = 0;
    Tail _tail;
};

}  // namespace eng
