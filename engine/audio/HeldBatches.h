#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/audio/AudioCommand.h"

namespace eng {

// Batches named for a later sample, kept on the audio thread until their sample comes, earliest
// first (equal samples in arrival order). All storage is made up front; nothing here allocates.
class HeldBatches {
public:
    HeldBatches(size_t maxBatches, size_t maxCommands);

    size_t maxBatches() const { return _entries.size(); }
    size_t maxCommands() const { return _commands.size(); }
    bool empty() const { return _count == 0; }
    bool Fits(size_t commands) const { return _count < _entries.size() && _used + commands <= _commands.size(); }

    // Room for `count` commands to be filled in; only after Fits(count).
    std::span<AudioCommand> Add(int64_t atSample, size_t count);
    // Only when not empty.
    int64_t nextSample() const { return _entries[0].atSample; }
    std::span<const AudioCommand> Front() const;
    void PopFront();
    // A destroyed voice's later changes belong to whoever gets the voice next; they are dropped.
    void ForgetVoice(VoiceId voice);

private:
    struct Entry {
        int64_t atSample;
        size_t begin;
        size_t count;
    };

    std::vector<Entry> _entries;
    std::vector<AudioCommand> _commands;
    size_t _count = 0;
    size_t _used = 0;
};

}  // namespace eng
