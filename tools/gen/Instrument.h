#pragma once
#include <optional>
#include <string_view>

namespace gen {

// What plays a sound, parsed once from its recipe. Unset: the recipe left it to the sound's name.
enum class Instrument { Unset, Drums, Kick, Snare, Hats, Perc, Bass, Chords, Pad, Arp, Lead, Voice, Bell, Fx, Riser };

// The recipe's name of an instrument ("" for Unset).
const char* Name(Instrument instrument);
// Nothing for a name that is no instrument.
std::optional<Instrument> ParseInstrument(std::string_view name);
// Plays notes of the key (the tuning and scale checks apply).
bool IsTonal(Instrument instrument);
// Part of the mod's drum kit.
bool IsKit(Instrument instrument);

}  // namespace gen
