/*
 * Builds a mod's recipe in layers. Default derives a look, palette, kit and music from the mod's
 * id, and Load starts from that result and overwrites only what the JSON file gives. For then
 * resolves one table sound at a time against the loaded recipe, filling in the instrument, kit and
 * seed. The random choices are seeded from ids and names, so the same tables and file give the
 * same recipe on each run.
 */
#include "tools/gen/ModRecipe.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tools/gen/BodyPainter.h"
#include "tools/gen/DrumKit.h"
#include "tools/gen/Rng.h"

namespace gen {
namespace {

using I = Instrument;

// Fallback by position for names without a hint. The first four entries already make a full band,
// so even a small mod gets rhythm, bass and harmony. Position 12 wraps round to Drums again.
const std::vector<Instrument> kCycle = {I::Drums, I::Bass, I::Chords, I::Lead, I::Hats, I::Voice,
                                        I::Arp,   I::Fx,   I::Perc,   I::Pad,  I::Bell, I::Snare};

// Name hints first, so "bass2" is a bass whatever its position.
Instrument InstrumentFor(const std::string& name, size_t i) {
    // List order decides, not the place in the name: "bassdrum" matches "drum" before "bass" is
    // tried and becomes Drums. Moving an entry can therefore change the instrument of existing
    // sounds. Matching is case-sensitive.
    static const std::vector<std::pair<const char*, Instrument>> hints = {
        {"kick", I::Kick},  {"snare", I::Snare},  {"clap", I::Snare},  {"hat", I::Hats},  {"drum", I::Drums},
        {"beat", I::Drums}, {"perc", I::Perc},    {"shak", I::Perc},   {"bass", I::Bass}, {"chord", I::Chords},
        {"key", I::Chords}, {"piano", I::Chords}, {"pad", I::Pad},     {"arp", I::Arp},   {"lead", I::Lead},
        {"mel", I::Lead},   {"synth", I::Lead},   {"voice", I::Voice}, {"vox", I::Voice}, {"choir", I::Voice},
        {"sing", I::Voice}, {"bell", I::Bell},    {"riser", I::Riser}, {"fx", I::Fx},     {"effect", I::Fx}};
    for (const auto& [hint, instrument] : hints)
        if (name.find(hint) != std::string::npos) return instrument;
    return kCycle[i % kCycle.size()];
}

// Hue is in turns, not degrees, and must not be negative, since fmod keeps the sign. Hues above 1
// wrap, which lets callers add offsets freely. Hsv(0.33, 0.8, 0.95) scales to 1.98, so sector 1
// with f = 0.98, and gives about {0.21, 0.95, 0.19}, a green.
Rgb Hsv(double h, double s, double v) {
    h = std::fmod(h, 1.0) * 6;
    const int i = static_cast<int>(h);
    const double f = h - i, p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i % 6) {
        case 0: return {v, t, p};
        case 1: return {q, v, p};
        case 2: return {p, v, t};
        case 3: return {p, q, v};
        case 4: return {t, p, v};
        default: return {v, p, q};
    }
}

Palette DefaultPalette(int modID, bool alternate) {
    // One hue is drawn and every sky, floor and skin colour is an offset from it, which keeps a
    // mod's colours related. The accents use fixed hues instead.
    Rng rng(Rng::SeedOf("palette", static_cast<uint64_t>(modID)));
    const double hue = rng.Uniform();
    Palette p;
    if (alternate) {
        p.skyTop = Hsv(hue + 0.55, 0.6, 0.12);
        p.skyBottom = Hsv(hue + 0.6, 0.5, 0.28);
        p.floor = Hsv(hue + 0.6, 0.35, 0.16);
        p.accent = Hsv(0.33, 0.8, 0.95);
        p.outline = {0.05, 0.03, 0.08};
        // Eight hues 0.09 apart stay within 0.63 of the wheel, so none repeats; brightness cycles
        // through 0.55, 0.60 and 0.65. The normal look's step of 0.125 covers the whole wheel.
        for (int i = 0; i < 8; ++i) p.skins.push_back(Hsv(hue + 0.5 + i * 0.09, 0.35, 0.55 + 0.05 * (i % 3)));
    } else {
        p.skyTop = Hsv(hue, 0.55, 0.35);
        p.skyBottom = Hsv(hue + 0.08, 0.45, 0.75);
        p.floor = Hsv(hue + 0.05, 0.4, 0.3);
        p.accent = Hsv(0.13, 0.8, 1.0);
        p.outline = {0.12, 0.1, 0.16};
        for (int i = 0; i < 8; ++i) p.skins.push_back(Hsv(hue + i * 0.125, 0.6, 0.95));
    }
    return p;
}

Rgb ColorOr(const nlohmann::json& j, const char* key, const Rgb& fallback) {
    return j.contains(key) ? Rgb::Parse(j.at(key).get<std::string>()) : fallback;
}

SoundRecipe ReadSound(const std::string& name, const nlohmann::json& j) {
    SoundRecipe s;
    s.name = name;
    // A missing or empty instrument stays Unset, which For later takes as the signal to derive one
    // from the name.
    if (const std::string named = j.value("instrument", ""); !named.empty()) {
        const auto instrument = ParseInstrument(named);
        if (!instrument) throw std::invalid_argument("sound '" + name + "': unknown instrument '" + named + "'");
        s.instrument = *instrument;
    }
    s.halves = j.value("halves", false);
    s.level = j.value("level", 1.0);
    s.pan = j.value("pan", 0.0);
    s.pattern = j.value("pattern", "");
    s.octave = j.value("octave", 0);
    s.vowel = j.value("vowel", "a");
    return s;
}

}  // namespace

Rgb Rgb::Parse(const std::string& hex) {
    if (hex.size() != 7 || hex[0] != '#') throw std::invalid_argument("a colour is #rrggbb, not '" + hex + "'");
    // "#ff8000" becomes 0xff8000, and the three bytes 255, 128 and 0 become 1, 0.502 and 0.
    const unsigned long v = std::stoul(hex.substr(1), nullptr, 16);
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0};
}

ModRecipe ModRecipe::Default(const ModEntry& mod) {
    ModRecipe r;
    r.alternateLook = mod.IsAlternate();
    r.palette = DefaultPalette(mod.modID, r.alternateLook);
    r.kit = DrumKit::DefaultName(mod.modID);
    if (r.alternateLook) {
        r.music.scale = "minor";
        r.music.progression = {1, 6, 4, 5};
    }
    return r;
}

ModRecipe ModRecipe::Load(const std::filesystem::path& file, const ModEntry& mod) {
    ModRecipe r = Default(mod);
    std::ifstream in(file);
    // A file that can't be opened is not an error: the mod simply runs on its derived defaults.
    if (!in) return r;
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        // The look must be settled before the palette is derived below, because the file may
        // switch it away from the one Default used.
        if (j.contains("look")) r.alternateLook = j.at("look").get<std::string>() == "alternate";
        r.remote = j.value("delivery", "packaged") == "remote";
        r.body = j.value("body", r.body);
        // The result is dropped. Looking the name up inside the try means that an exception from
        // it is reported with the file's name; the kit lookup below works the same way.
        figure::BodyPainter::Named(r.body);
        r.palette = DefaultPalette(mod.modID, r.alternateLook);
        const nlohmann::json pal = j.value("palette", nlohmann::json::object());
        r.palette.skyTop = ColorOr(pal, "skyTop", r.palette.skyTop);
        r.palette.skyBottom = ColorOr(pal, "skyBottom", r.palette.skyBottom);
        r.palette.floor = ColorOr(pal, "floor", r.palette.floor);
        r.palette.accent = ColorOr(pal, "accent", r.palette.accent);
        r.palette.outline = ColorOr(pal, "outline", r.palette.outline);
        // Given skins replace the derived eight instead of adding to them. An empty list is
        // refused because characters take their skins from it in turn.
        if (pal.contains("skins")) {
            r.palette.skins.clear();
            for (const auto& c : pal.at("skins")) r.palette.skins.push_back(Rgb::Parse(c.get<std::string>()));
            if (r.palette.skins.empty()) throw std::invalid_argument("palette.skins is empty");
        }
        r.kit = j.value("kit", r.kit);
        DrumKit::Named(r.kit);
        const nlohmann::json music = j.value("music", nlohmann::json::object());
        r.music.beats = music.value("beats", r.music.beats);
        r.music.root = music.value("root", r.music.root);
        r.music.scale = music.value("scale", r.music.scale);
        r.music.progression = music.value("progression", r.music.progression);
        const nlohmann::json sounds = j.value("sounds", nlohmann::json::object());
        // Names are not compared with the tables here; an entry that matches no table sound is
        // stored but For never picks it up.
        for (const auto& [name, s] : sounds.items()) r.sounds[name] = ReadSound(name, s);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return r;
}

SoundRecipe ModRecipe::For(const SoundEntry& sound, size_t i, int modID) const {
    const auto it = sounds.find(sound.name);
    SoundRecipe s = it != sounds.end() ? it->second : SoundRecipe{};
    s.name = sound.name;
    // An instrument set in the recipe wins over the name. An entry that leaves it out still gets
    // one by name but keeps its own halves value: "lead1" with only a pan stays unhalved, while
    // "lead1" with no entry becomes a Lead with halves on.
    if (s.instrument == Instrument::Unset) {
        s.instrument = InstrumentFor(sound.name, i);
        // Without a recipe the melodic voices get the two-halves form.
        if (it == sounds.end()) s.halves = s.instrument == I::Lead || s.instrument == I::Voice;
    }
    s.kit = kit;
    // The seed depends on name and mod id, not on position, so reordering the table leaves it
    // unchanged.
    s.seed = Rng::SeedOf(sound.name, static_cast<uint64_t>(modID));
    return s;
}

}  // namespace gen
