#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/gen/DemoTables.h"
#include "tools/gen/Instrument.h"

namespace gen {

struct Rgb {
    double r = 0, g = 0, b = 0;
    // "#rrggbb"; throws std::invalid_argument otherwise.
    static Rgb Parse(const std::string& hex);
    Rgb Mix(const Rgb& o, double t) const { return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t}; }
    Rgb Scaled(double f) const { return {r * f, g * f, b * f}; }
};

struct Palette {
    Rgb skyTop, skyBottom, floor, accent, outline;
    std::vector<Rgb> skins;  // one per character, used in turn
};

struct MusicRecipe {
    int beats = 8;  // beats per loop; the tempo follows the table's loopTime
    int root = 57;  // MIDI note of the key's tonic
    std::string scale = "minor";
    std::vector<int> progression{1, 6, 3, 7};
};

// How one sound sounds and looks.
struct SoundRecipe {
    std::string name;
    Instrument instrument = Instrument::Unset;
    bool halves = false;  // twice the loop length, two halves that alternate on stage
    double level = 1;     // share of its role's loudness
    double pan = 0;       // -1 left .. 1 right
    std::string pattern;  // drums: sixteenth steps, "x" hit, "o" soft, "." rest; repeats to fill
    int octave = 0;       // shift from the instrument's register
    std::string vowel = "a";
    std::string kit;  // the mod's DrumKit
    uint64_t seed = 0;
};

// The designer's recipe of a mod (content/mods/mod{id}.json); anything it leaves out is derived
// from the mod's id and the sound's name, so a mod added to the tables still gets art and sound.
struct ModRecipe {
    bool alternateLook = false;
    bool remote = false;  // the mod's asset set comes only from the content-delivery server
    // The family its characters belong to (BodyPainter).
    std::string body = "blob";
    Palette palette;
    std::string kit;  // a DrumKit name
    MusicRecipe music;
    std::map<std::string, SoundRecipe> sounds;

    // Throws std::runtime_error naming the file on a malformed recipe.
    static ModRecipe Load(const std::filesystem::path& file, const ModEntry& mod);
    static ModRecipe Default(const ModEntry& mod);
    // The recipe of a table sound at position i of its mod.
    SoundRecipe For(const SoundEntry& sound, size_t i, int modID) const;
};

}  // namespace gen
