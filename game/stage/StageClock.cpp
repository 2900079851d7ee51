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

int64_t StageClock::horizon() const {
    const int64_t floor = std::llround(kHorizonSeconds * rate());
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    // A sound card with large blocks needs more room than the usual block and two frames.
    return audio ? std::max<int64_t>(floor, audio->mixer().blockFrames() + 2 * rate() / 60) : floor;
}

void StageClock::SetLoopSeconds(float seconds) {
    _loop = std::max<int64_t>(1, std::llround(static_cast<double>(seconds) * rate()));
}

void StageClock::Anchor(int64_t s0) {
    _anchored = true;
    _origin = s0;
}

void StageClock::Reset() { _anchored = false; }

int64_t StageClock::PhaseAt(int64_t sample) const {
    if (!_anchored || sample <= _origin) return 0;
    return (sample - _origin) % _loop;
}

int64_t StageClock::BoundaryAfter(int64_t sample) const {
    if (!_anchored) return -1;
    if (sample < _origin) return _origin;
    return _origin + ((sample - _origin) / _loop + 1) * _loop;
}

int64_t StageClock::NextStartSample() const { return std::max(now() + horizon(), _lastScheduled); }

int64_t StageClock::earliest() const {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    return audio ? audio->earliestSample() : now();
}

void StageClock::Schedule(int64_t at, const std::function<void()>& fn) {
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
