/*
 * Draws repeatable numbers from one 64-bit state that Next advances on each call, so the order of
 * calls decides every value.
 */
#include "tools/gen/Rng.h"

namespace gen {

uint64_t Rng::SeedOf(std::string_view text, uint64_t salt) {
    uint64_t h = 1469598103934665603ull ^ salt;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

uint64_t Rng::Next() {
    uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

double Rng::Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

// Needs lo <= hi: at hi = lo - 1 the span is 0 and the modulo undefined.
int Rng::Int(int lo, int hi) {
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % span);
}

}  // namespace gen
