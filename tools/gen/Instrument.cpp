/*
 * Maps instruments to their recipe names and back, and sorts them into groups. One table serves
 * both directions, so a parsed name always gives the same name again. Riser and Unset belong to
 * neither the tonal group nor the kit.
 */
#include "tools/gen/Instrument.h"

#include <array>
#include <utility>

namespace gen {
namespace {

using I = Instrument;

// Unset has no row, so it has no name and can't be parsed. The count must match the rows: one row
// too few would leave a null name for ParseInstrument to compare.
constexpr std::array<std::pair<I, const char*>, 14> kNames{{{I::Drums, "drums"},
                                                            {I::Kick, "kick"},
                                                            {I::Snare, "snare"},
                                                            {I::Hats, "hats"},
                                                            {I::Perc, "perc"},
                                                            {I::Bass, "bass"},
                                                            {I::Chords, "chords"},
                                                            {I::Pad, "pad"},
                                                            {I::Arp, "arp"},
                                                            {I::Lead, "lead"},
                                                            {I::Voice, "voice"},
                                                            {I::Bell, "bell"},
                                                            {I::Fx, "fx"},
                                                            {I::Riser, "riser"}}};

}  // namespace

const char* Name(Instrument instrument) {
    for (const auto& [i, name] : kNames)
        if (i == instrument) return name;
    return "";
}

// The match is exact and case-sensitive; an empty name gives nothing.
std::optional<Instrument> ParseInstrument(std::string_view name) {
    for (const auto& [i, known] : kNames)
        if (name == known) return i;
    return std::nullopt;
}

bool IsTonal(Instrument i) {
    return i == I::Bass || i == I::Chords || i == I::Pad || i == I::Arp || i == I::Lead || i == I::Voice ||
           i == I::Bell;
}

// Fx counts as kit because DrumKit's fx field picks its sound, though LoopSynth renders it with a
// tone voice.
bool IsKit(Instrument i) {
    return i == I::Drums || i == I::Kick || i == I::Snare || i == I::Hats || i == I::Perc || i == I::Fx;
}

}  // namespace gen
