#pragma once
#include <cstdint>
#include <functional>

// The stage's loop clock on the mixer's sample grid. Boundary k of a loop anchored at sample s0
// is s0 + k * L exactly, and what the game hears of the clock comes from the mixer's sample clock,
// never from added frame times. Audio changes made inside Schedule reach the mixer as one batch
// applied on the sample it names.
class StageClock {
public:
    // Output rate, or the engine's default rate when no audio runs.
    int rate() const;
    // The mixer's sample clock; without audio, unscaled game time in samples.
    int64_t now() const;
    // How far ahead a batch is committed: a device block and two frames, so the mixer has it
    // before it renders the sample.
    int64_t horizon() const;

    void SetLoopSeconds(float seconds);
    int64_t loopSamples() const { return _loop; }
    // Beats in one loop; 0 (a mod whose table gives none) counts kDefaultBeats.
    void SetBeats(int beats);
    int beats() const { return _beats; }
    // The beat under a sample, counted from the anchor, and how far into it the sample lies (0..1).
    // Beat n begins on the first sample at or after s0 + n * L / beats. -1 before the anchor.
    int64_t BeatAt(int64_t sample, double* into = nullptr) const;
    // The sample that beat n begins on; -1 unanchored.
    int64_t BeatSample(int64_t beat) const;
    // The mixer sample the listener hears now: the sample clock less the limiter's look-ahead,
    // and within the block a sound card plays, moved on with the frames between its blocks.
    // It stands still while the mix is paused, and is the same all frame long.
    int64_t heard() const;

    bool anchored() const { return _anchored; }
    int64_t origin() const { return _origin; }
    void Anchor(int64_t s0);
    // Stopped: the next start anchors a new loop.
    void Reset();

    // Position within its loop of a sample; 0 before the anchor or unanchored.
    int64_t PhaseAt(int64_t sample) const;
    // The first boundary after sample (s0 when sample lies before the anchor); -1 unanchored.
    int64_t BoundaryAfter(int64_t sample) const;
    // The earliest sample a new batch may name: a horizon ahead, never before an earlier batch.
    int64_t NextStartSample() const;
    // The earliest sample a batch sent this frame is still sure to reach before it is rendered.
    int64_t earliest() const;

    // Runs fn; every audio change it makes is applied at sample `at`, in a batch of its own.
    void Schedule(int64_t at, const std::function<void()>& fn);
    // The sample of the batch being built, or -1 outside Schedule.
    int64_t batchSample() const { return _batch; }

    // What the loop generator writes when no recipe names a beat count.
    static constexpr int kDefaultBeats = 8;

private:
    int64_t _loop = 1;
    int _beats = kDefaultBeats;
    mutable int _heardFrame = -1;
    mutable int64_t _heard = 0;
    bool _anchored = false;
    int64_t _origin = 0;
    int64_t _batch = -1;
    int64_t _lastScheduled = -1;
};
