/*
 * Holds the built-in drum kits in one table and finds them by name or by mod id. A field that a
 * row leaves out keeps its default from DrumKit.h, so garden has the default click, shaker and
 * zap. Both lookups read the same rows, so a name from DefaultName is one that Named accepts.
 */
#include "tools/gen/DrumKit.h"

#include <array>
#include <stdexcept>
#include <utility>

namespace gen {
namespace {

// In the order DefaultName hands them out; each kit keeps its kick, hat, snare, perc and fx rows.
// clang-format off
const std::array<std::pair<const char*, DrumKit>, 5> kKits = {{
    {"garden", {.kickLow = 55, .kickDecay = 9, .hatHz = 5000, .snareHz = 1400, .snareTone = 170}},
    {"moth", {.kickHigh = 190, .kickLow = 52, .kickDrop = 34, .kickDecay = 9, .clickHz = 4200, .click = 0.45,
              .hatHz = 800, .hatQ = 6, .hatDecay = 85,
              .snareHz = 5200, .snareTone = 230,
              .shakerHz = 8200, .shakerQ = 2.0, .tapHz = 950, .tapDecay = 45,
              .fx = "chirp"}},
    {"crypt", {.kickHigh = 120, .kickLow = 40, .kickDrop = 18, .kickDecay = 5, .clickHz = 1800, .click = 0.6,
               .hatHz = 2800, .hatQ = 8, .hatDecay = 35,
               .snareHz = 1100, .snareTone = 150,
               .shakerHz = 2600, .shakerQ = 3.0, .tapHz = 420, .tapDecay = 30,
               .fx = "creak"}},
    {"robot", {.kickHigh = 260, .kickLow = 45, .kickDrop = 45, .kickDecay = 4, .clickHz = 6000, .click = 0.9,
               .hatHz = 6200, .hatQ = 1.5, .hatDecay = 75, .metalHat = true,
               .snareHz = 4200, .snareTone = 260,
               .shakerHz = 6500, .shakerQ = 4.0, .tapHz = 2600, .tapDecay = 120,
               .fx = "zap"}},
    {"reef", {.kickHigh = 140, .kickLow = 62, .kickDrop = 22, .kickDecay = 6, .clickHz = 2400, .click = 0.5,
              .hatHz = 1500, .hatQ = 6, .hatDecay = 50,
              .snareHz = 1500, .snareTone = 170,
              .shakerHz = 3600, .shakerQ = 1.4, .tapHz = 1250, .tapDecay = 25,
              .fx = "chirp"}},
}};
// clang-format on

}  // namespace

// Compares names exactly, case included, and returns a copy the caller may change. An empty name
// throws too, so a caller settles on a default first.
DrumKit DrumKit::Named(const std::string& name) {
    for (const auto& [kitName, kit] : kKits)
        if (name == kitName) return kit;
    throw std::invalid_argument("unknown kit '" + name + "'");
}

// The remainder picks the row: id 7 with five kits gives 2, which is crypt, and id 0 gives garden.
// Adding or moving a row changes the sound of mods that rely on the default.
std::string DrumKit::DefaultName(int modID) { return kKits[static_cast<size_t>(modID) % kKits.size()].first; }

}  // namespace gen
