/*
 * Plays one clip into a stereo buffer, adding to what is already there. Apply changes the voice's
 * state; Mix reads it and advances the position and gain frame by frame. Halting or moving a
 * sounding voice hands its clip, position and gain to a tail, which fades out by itself while the
 * main part stops, jumps or takes another clip. Volume changes ramp over the same number of frames
 * as the fades.
 */
#include "engine/audio/Voice.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"

namespace eng {

// At least one frame, because the fade and ramp formulas divide by it.
Voice::Voice(int fadeFrames) : _fadeFrames(std::max(1, fadeFrames)) {}

void Voice::Apply(const AudioCommand& command) {
    switch (command.kind) {
        case AudioCommandKind::SetClip: SetClip(command); break;
        case AudioCommandKind::Play: Play(); break;
        case AudioCommandKind::Pause:
            if (_playing) Halt();
            break;
        case AudioCommandKind::Stop:
            // Halt comes before the rewind, since the tail copies the position the sound had
            // reached.
            if (_playing) Halt();
            _position = 0;
            break;
        case AudioCommandKind::SetPosition: SetPosition(command.frame); break;
        case AudioCommandKind::SetVolume: SetVolume(command.value); break;
        case AudioCommandKind::SetLoop: _loop = command.value != 0.0f; break;
        case AudioCommandKind::DestroyVoice:
            if (_playing) Halt();
            // The tail holds its own clip pointer and survives the reset, so a destroyed voice
            // still fades out.
            Reset(command.clipSeq);
            break;
        case AudioCommandKind::SetMasterVolume:
        case AudioCommandKind::SetMasterPause: break;
    }
}

void Voice::SetClip(const AudioCommand& command) {
    // A scheduled change can arrive after a newer clip; the newer one wins, and the older clip
    // may already be gone.
    if (command.clipSeq < _clipSeq) return;
    if (_playing) Halt();
    _clip = command.clip;
    _clipSeq = command.clipSeq;
    _position = 0;
}

void Voice::Play() {
    // Play on a voice already playing changes nothing; it does not restart the clip.
    if (_playing || !_clip || _clip->samples() == 0) return;
    if (_position >= _clip->samples()) _position = 0;
    _playing = true;
    _gain = _volume;
    _rampLeft = 0;
    // A start on the clip's first frame must stay sharp so layers line up audibly; elsewhere it would click.
    _fadeInLeft = _position > 0 ? _fadeFrames : 0;
}

void Voice::SetPosition(int64_t frame) {
    frame = std::max<int64_t>(0, frame);
    if (_clip) frame = std::min(frame, _clip->samples());
    // A loop already where it is sent stays untouched: a rewind would cross-fade it with itself.
    if (_playing && frame == _position) return;
    if (_playing) {
        // Taken before the position moves, so the old spot fades out while the new one starts.
        StartTail();
        _fadeInLeft = frame > 0 ? _fadeFrames : 0;
    }
    _position = frame;
}

void Voice::SetVolume(float volume) {
    _volume = volume;
    if (_playing) {
        // Starts from the gain reached so far, so a change in mid-ramp does not jump. From 0.2 to
        // 1.0 over 100 frames the step is 0.008.
        _gainStep = (volume - _gain) / static_cast<float>(_fadeFrames);
        _rampLeft = _fadeFrames;
    } else {
        _gain = volume;
        _rampLeft = 0;
    }
}

void Voice::Halt() {
    StartTail();
    _playing = false;
    _gain = _volume;
    _rampLeft = 0;
    _fadeInLeft = 0;
}

void Voice::Reset(uint32_t clipSeq) {
    _clip = nullptr;
    _clipSeq = clipSeq;
    _position = 0;
    _loop = false;
    _volume = 1.0f;
    _gain = 1.0f;
}

void Voice::StartTail() {
    const float gain = CurrentGain();
    if (!_playing || !_clip || gain <= 0.0f) return;
    // A new tail replaces one still fading; a silent voice returned above and leaves the earlier
    // tail running.
    _tail = Tail{_clip, _clipSeq, _position, _loop, gain, _fadeFrames};
}

float Voice::CurrentGain() const {
    // With 100 fade frames and 25 left, the result is 0.75 of the ramped volume.
    return _gain * (1.0f - static_cast<float>(_fadeInLeft) / static_cast<float>(_fadeFrames));
}

// Ends the tail at once and brings a voice fading in to its full gain; a volume ramp carries on.
void Voice::DropFades() {
    _tail.clip = nullptr;
    _fadeInLeft = 0;
}

void Voice::Mix(float* out, int frames) {
    if (_tail.clip) MixTail(out, frames);
    if (_playing) MixMain(out, frames);
}

void Voice::MixMain(float* out, int frames) {
    const float* data = _clip->data();
    const int64_t length = _clip->samples();
    const float fade = static_cast<float>(_fadeFrames);
    for (int done = 0; done < frames;) {
        if (_position >= length) {
            _position = 0;
            if (!_loop) {
                _playing = false;
                return;
            }
        }
        // Each run stops at the clip's end. A looping clip of 100 frames at position 90, asked for
        // 64, mixes 10, wraps and mixes 54.
        const int n = static_cast<int>(std::min<int64_t>(frames - done, length - _position));
        const float* src = data + 2 * _position;
        float* dst = out + 2 * done;
        int k = 0;
        for (; k < n && (_rampLeft > 0 || _fadeInLeft > 0); ++k) {
            const float g = _gain * (1.0f - static_cast<float>(_fadeInLeft) / fade);
            if (_fadeInLeft > 0) --_fadeInLeft;
            // The last step sets the volume itself, so rounding in the added steps leaves no error
            // behind.
            if (_rampLeft > 0) _gain = --_rampLeft == 0 ? _volume : _gain + _gainStep;
            dst[2 * k] += src[2 * k] * g;
            dst[2 * k + 1] += src[2 * k + 1] * g;
        }
        const float g = _gain;
        for (; k < n; ++k) {
            dst[2 * k] += src[2 * k] * g;
            dst[2 * k + 1] += src[2 * k + 1] * g;
        }
        _position += n;
        done += n;
    }
    // A clip ending exactly on the block's edge is wrapped or stopped now, not at the next Mix.
    if (_position >= length) {
        _position = 0;
        _playing = _loop;
    }
}

void Voice::MixTail(float* out, int frames) {
    const float* data = _tail.clip->data();
    const int64_t length = _tail.clip->samples();
    const float step = _tail.gain / static_cast<float>(_fadeFrames);
    for (int done = 0; done < frames && _tail.left > 0;) {
        if (_tail.position >= length) {
            if (!_tail.loop) break;
            _tail.position = 0;
        }
        const int n = static_cast<int>(std::min<int64_t>({frames - done, length - _tail.position, _tail.left}));
        const float* src = data + 2 * _tail.position;
        float* dst = out + 2 * done;
        for (int k = 0; k < n; ++k) {
            // Falls linearly from the captured gain: 0.8 over 4 frames gives 0.8, 0.6, 0.4, 0.2.
            const float g = step * static_cast<float>(_tail.left - k);
            dst[2 * k] += src[2 * k] * g;
            dst[2 * k + 1] += src[2 * k + 1] * g;
        }
        _tail.position += n;
        _tail.left -= n;
        done += n;
    }
    // Clearing the pointer marks the tail as done, which is what Mix tests.
    if (_tail.left <= 0 || (_tail.position >= length && !_tail.loop)) _tail.clip = nullptr;
}

}  // namespace eng
