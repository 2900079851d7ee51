#pragma once
#include <string>

namespace gen {

// The sound of one mod's percussion and effects: each mod names its own, so hats, shakers and
// zaps differ from mod to mod.
struct DrumKit {
    // Kick: a pitch drop from high to low Hz, and a beater click that small speakers still play.
    double kickHigh = 160, kickLow = 48, kickDrop = 28, kickDecay = 7.5, clickHz = 3200, click = 0.5;
    // Hats: filtered noise, or six detuned squares for a metal hat.
    double hatHz = 7500, hatQ = 0.7, hatDecay = 60;
    bool metalHat = false;
    double snareHz = 1900, snareTone = 185;
    // Perc: a shaker ("x", "o") and a second, tonal hit ("r").
    double shakerHz = 5200, shakerQ = 1.0, tapHz = 1700, tapDecay = 80;
    // Effects: zap (a falling sine), chirp (a trill of high blips) or creak (a low rasp).
    std::string fx = "zap";

    // garden, moth, crypt, robot, reef; throws std::invalid_argument otherwise.
    static DrumKit Named(const std::string& name);
    // A kit for a mod without one, chosen by its id.
    static std::string DefaultName(int modID);
};

}  // namespace gen
