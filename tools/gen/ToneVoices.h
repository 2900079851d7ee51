#pragma once
#include <vector>

#include "tools/gen/Rng.h"

namespace gen {

// Pitched voices, mono at 48 kHz: one note with its release tail, ending in silence.
class ToneVoices {
public:
    enum class Kind { Bass, Keys, Pad, Pluck, Lead, Voice, Bell, Riser, Zap, Chirp, Creak };
    struct Note {
        double hz = 220;
        double seconds = 0.5;  // held length; the tail comes after
        double velocity = 1;
        char vowel = 'a';        // Voice: a, e, i, o or u
        bool fifthInKey = true;  // Bell: whether the fifth above the note belongs to the key
    };
    static std::vector<float> Render(Kind kind, const Note& note, Rng& rng);

private:
    static std::vector<float> Bass(const Note& n);
    static std::vector<float> Keys(const Note& n, Rng& rng);
    static std::vector<float> Pad(const Note& n, Rng& rng);
    static std::vector<float> Pluck(const Note& n, Rng& rng);
    static std::vector<float> Lead(const Note& n);
    static std::vector<float> Voice(const Note& n, Rng& rng);
    static std::vector<float> Bell(const Note& n);
    static std::vector<float> Riser(const Note& n, Rng& rng);
    static std::vector<float> Zap(const Note& n);
    static std::vector<float> Chirp(const Note& n);
    static std::vector<float> Creak(const Note& n, Rng& rng);
};

}  // namespace gen
