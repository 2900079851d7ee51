#pragma once
#include <cstdint>
#include <string_view>

namespace gen {

// Seeded generator (splitmix64): the same seed gives the same art and sound on every machine.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    // A stable seed from a name, so adding a sound does not reshuffle the others.
    static uint64_t SeedOf(std::string_view text, uint64_t salt = 0);

    uint64_t Next();
    // In [0, 1).
    double Uniform();
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    // In [lo, hi].
    int Int(int lo, int hi);
    bool Chance(double p) { return Uniform() < p; }

private:
    uint64_t _state;
};

}  // namespace gen
