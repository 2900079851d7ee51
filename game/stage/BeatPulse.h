#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class StageClock;

// A performer dancing to the loop: it lands on every beat with a squash and hops up in between,
// hardest on the loop's downbeat. Only its root's scale and place move, so any character art
// dances. A beat is danced whole or not at all: whether the performer plays is read as each beat
// begins, so a muted one finishes its hop and then stands still.
class BeatPulse {
public:
    struct Pose {
        eng::Vec2 scale{1, 1};
        float lift = 0;  // canvas units above where the feet rest
    };

    // The pose `into` (0..1) through a beat of strength accent; accent 0 is standing still.
    static Pose At(float into, float accent);
    // How hard beat n of a loop of `beats` lands: the downbeat most, a bar's first beat more.
    static float Accent(int64_t beat, int beats);

    // The performer's root; where it stands now is its rest.
    void Attach(eng::GameObject* root);
    // Once a frame, on the sample the listener hears.
    void Step(const StageClock& clock, int64_t heard, bool playing);
    // The accent of the beat under way, 0 while standing still.
    float accent() const { return _accent; }

private:
    void Apply(const Pose& pose);

    eng::ObjectRef _root;
    eng::Vec2 _restPosition{0, 0};
    eng::Vec2 _restScale{1, 1};
    int64_t _beat = -1;
    float _accent = 0;
};
