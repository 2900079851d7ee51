/*
 * Turns a kit name into a set of drum synthesis settings, and gives each mod a default kit name
 * from its id.
 */
#include "tools/gen/DrumKit.h"

#include <array>
#include <stdexcept>

namespace gen {
namespace {

// The order decides which mod gets which kit, so adding or moving a name changes the defaults of
// existing mods. A name listed here also needs a branch in Named, or that would throw for it.
const std::array<const char*, 5> kNames = {"garden", "moth", "crypt", "robot", "reef"};

}  // namespace

DrumKit DrumKit::Named(const std::string& name) {
    DrumKit k;
    // This kit sets just a few fields; the others keep the values a new DrumKit starts with.
    if (name == "garden") {
        k.kickDecay = 9, k.kickLow = 55;
        k.hatHz = 5000;
        k.snareHz = 1400, k.snareTone = 170;
        return k;
    }
    if (name == "moth") {
        k.kickHigh = 190, k.kickLow = 52, k.kickDrop = 34, k.kickDecay = 9, k.clickHz = 4200, k.click = 0.45;
        k.hatHz = 800, k.hatQ = 6, k.hatDecay = 85;
        k.snareHz = 5200, k.snareTone = 230;
        k.shakerHz = 8200, k.shakerQ = 2.0, k.tapHz = 950, k.tapDecay = 45;
        k.fx = "chirp";
        return k;
    }
    if (name == "crypt") {
        k.kickHigh = 120, k.kickLow = 40, k.kickDrop = 18, k.kickDecay = 5, k.clickHz = 1800, k.click = 0.6;
        k.hatHz = 2800, k.hatQ = 8, k.hatDecay = 35;
        k.snareHz = 1100, k.snareTone = 150;
        k.shakerHz = 2600, k.shakerQ = 3.0, k.tapHz = 420, k.tapDecay = 30;
        k.fx = "creak";
        return k;
    }
    if (name == "robot") {
        k.kickHigh = 260, k.kickLow = 45, k.kickDrop = 45, k.kickDecay = 4, k.clickHz = 6000, k.click = 0.9;
        // The one kit that turns metalHat on.
        k.hatHz = 6200, k.hatQ = 1.5, k.hatDecay = 75, k.metalHat = true;
        k.snareHz = 4200, k.snareTone = 260;
        k.shakerHz = 6500, k.shakerQ = 4.0, k.tapHz = 2600, k.tapDecay = 120;
        k.fx = "zap";
        return k;
    }
    if (name == "reef") {
        k.kickHigh = 140, k.kickLow = 62, k.kickDrop = 22, k.kickDecay = 6, k.clickHz = 2400, k.click = 0.5;
        k.hatHz = 1500, k.hatQ = 6, k.hatDecay = 50;
        k.snareHz = 1500, k.snareTone = 170;
        k.shakerHz = 3600, k.shakerQ = 1.4, k.tapHz = 1250, k.tapDecay = 25;
        k.fx = "chirp";
        return k;
    }
    throw std::invalid_argument("unknown kit '" + name + "'");
}

// The remainder cycles through the five names: mod 7 gives 7 % 5 = 2, which is crypt, and mod 5
// gives garden.
std::string DrumKit::DefaultName(int modID) { return kNames[static_cast<size_t>(modID) % kNames.size()]; }

}  // namespace gen
