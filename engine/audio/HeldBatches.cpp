/*
 * Holds batches of commands until their sample, in storage sized once by the constructor. Entries
 * are sorted by sample, while their commands lie packed in arrival order. Callers must ensure
 * there is room before Add, and an entry before Front or PopFront.
 */
#include "engine/audio/HeldBatches.h"

#include <algorithm>
#include <limits>

namespace eng {

HeldBatches::HeldBatches(size_t maxBatches, size_t maxCommands) : _entries(maxBatches), _commands(maxCommands) {}

std::span<AudioCommand> HeldBatches::Add(int64_t atSample, size_t count) {
    size_t at = _count;
    // Only strictly later entries shift up, so batches for the same sample keep their arrival
    // order.
    while (at > 0 && _entries[at - 1].atSample > atSample) {
        _entries[at] = _entries[at - 1];
        --at;
    }
    _entries[at] = {atSample, _used, count};
    ++_count;
    _used += count;
    return {_commands.data() + _entries[at].begin, count};
}

std::span<const AudioCommand> HeldBatches::Front() const {
    return {_commands.data() + _entries[0].begin, _entries[0].count};
}

void HeldBatches::PopFront() {
    const Entry gone = _entries[0];
    std::copy(_entries.begin() + 1, _entries.begin() + static_cast<ptrdiff_t>(_count), _entries.begin());
    --_count;
    // Commands stay packed in arrival order, so the ones after the gap move down.
    const auto from = _commands.begin() + static_cast<ptrdiff_t>(gone.begin + gone.count);
    std::copy(from, _commands.begin() + static_cast<ptrdiff_t>(_used),
              _commands.begin() + static_cast<ptrdiff_t>(gone.begin));
    _used -= gone.count;
    // With batches beginning at 0, 3 and 5, removing the two commands at 3 moves the last begin to
    // 3.
    for (size_t i = 0; i < _count; ++i)
        if (_entries[i].begin > gone.begin) _entries[i].begin -= gone.count;
}

// Matching commands get the maximum id instead of being removed, which keeps every entry's range
// valid.
void HeldBatches::ForgetVoice(VoiceId voice) {
    for (size_t i = 0; i < _used; ++i)
        if (_commands[i].voice == voice && _commands[i].kind != AudioCommandKind::SetMasterVolume &&
            _commands[i].kind != AudioCommandKind::SetMasterPause)
            _commands[i].voice = std::numeric_limits<VoiceId>::max();
}

}  // namespace eng
