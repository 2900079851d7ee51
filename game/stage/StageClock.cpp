/*
 * Keeps the stage loop in whole samples and works out the samples on which audio changes can fall.
 * Anchor fixes the first sample, and beats, phases and boundaries are computed from it, the loop
 * length and the beat count; a start from NextStartSample can then be passed to Schedule. With no
 * audio system, game time stands in for the mixer's clock.
 */
#include "game/stage/StageClock.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Time.h"

namespace {
constexpr double kHorizonSeconds = 0.0625;  // 3000 samples at 48 kHz
}

int StageClock::rate() const {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    return audio ? audio->mixer().rate() : eng::kDefaultOutputRate;
}

int64_t StageClock::now() const {
    if (eng::AudioSystem* audio = eng::AudioSystem::Current()) return audio->mixer().sampleClock();
    return std::llround(static_cast<double>(eng::Time::unscaledTime()) * rate());
}

// At 48 kHz two frames are 1600 samples, so blocks above 1400 exceed the floor of 3000: 2048 gives
// 3648.
int64_t StageClock::horizon() const {
    const int64_t floor = std::llround(kHorizonSeconds * rate());
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    // A sound card with large blocks needs more room than the usual block and two frames.
    return audio ? std::max<int64_t>(floor, audio->mixer().blockFrames() + 2 * rate() / 60) : floor;
}

void StageClock::SetLoopSeconds(float seconds) {
    // At least one sample, because BeatAt, PhaseAt and BoundaryAfter divide by it.
    _loop = std::max<int64_t>(1, std::llround(static_cast<double>(seconds) * rate()));
}

void StageClock::SetBeats(int beats) { _beats = beats > 0 ? beats : kDefaultBeats; }

int64_t StageClock::BeatAt(int64_t sample, double* into) const {
    if (!_anchored || sample < _origin) return -1;
    const int64_t scaled = (sample - _origin) * _beats;
    const int64_t beat = scaled / _loop;
    if (into) *into = static_cast<double>(scaled - beat * _loop) / static_cast<double>(_loop);
    return beat;
}

int64_t StageClock::BeatSample(int64_t beat) const {
    if (!_anchored) return -1;
    // Rounds up so that BeatAt finds this beat there: with a loop of 100 and 8 beats, beat 3
    // starts 38 samples in, as 37 still counts as beat 2.
    return _origin + (beat * _loop + _beats - 1) / _beats;
}

int64_t StageClock::heard() const {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (!audio) return now();
    const int frame = eng::Time::frameCount();
    // A second call in one frame must not add the frame's time again.
    if (frame == _heardFrame) return _heard;
    const eng::AudioMixer& mixer = audio->mixer();
    // A sound card plays the block it was last handed: what is heard lies between that block's
    // start and its end, moving on with the frames in between. Offline there is no such block.
    const int64_t held = audio->earliestSample() - mixer.sampleClock();
    const int64_t mark = mixer.sampleClock() - mixer.latencyFrames();
    const int64_t moved =
        _heardFrame < 0 ? mark - held : _heard + std::llround(eng::Time::unscaledDeltaTime() * rate());
    _heard = std::clamp(moved, mark - held, mark);
    _heardFrame = frame;
    return _heard;
}

void StageClock::Anchor(int64_t s0) {
    _anchored = true;
    _origin = s0;
}

// _lastScheduled survives, so NextStartSample still cannot fall before a batch already sent.
void StageClock::Reset() { _anchored = false; }

int64_t StageClock::PhaseAt(int64_t sample) const {
    if (!_anchored || sample <= _origin) return 0;
    return (sample - _origin) % _loop;
}

int64_t StageClock::BoundaryAfter(int64_t sample) const {
    if (!_anchored) return -1;
    if (sample < _origin) return _origin;
    // A sample on a boundary gives the following one, never itself.
    return _origin + ((sample - _origin) / _loop + 1) * _loop;
}

int64_t StageClock::NextStartSample() const { return std::max(now() + horizon(), _lastScheduled); }

int64_t StageClock::earliest() const {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    return audio ? audio->earliestSample() : now();
}

void StageClock::Schedule(int64_t at, const std::function<void()>& fn) {
    // Kept so that a nested Schedule hands batchSample back to the enclosing one.
    const int64_t outer = _batch;
    _batch = at;
    _lastScheduled = std::max(_lastScheduled, at);
    if (eng::AudioSystem* audio = eng::AudioSystem::Current()) {
        const eng::ScheduledBatch batch = audio->Schedule(at);
        fn();
    } else {
        fn();
    }
    _batch = outer;
}
