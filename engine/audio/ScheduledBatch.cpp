/*
 * Ties the mixer's BeginSchedule and EndSchedule to a scope, so an early return still closes the
 * batch.
 */
#include "engine/audio/ScheduledBatch.h"

#include "engine/audio/AudioMixer.h"

namespace eng {

ScheduledBatch::ScheduledBatch(AudioMixer& mixer, int64_t mixerSample) : _mixer(mixer), _sample(mixerSample) {
    _mixer.BeginSchedule(mixerSample);
}

ScheduledBatch::~ScheduledBatch() { _mixer.EndSchedule(); }

}  // namespace eng
