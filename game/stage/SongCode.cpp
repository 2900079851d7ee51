/*
 * Turns a song arrangement into a checksummed text code and back. Encode lays out version, mod id,
 * slots and mutes as five-bit numbers, writes them as symbols and has Sealed append the checksum.
 * Decode undoes this, judging the characters first, then version, length and checksum, and last
 * the content against the caller's sound counts. Nothing is kept between calls.
 */
#include "game/stage/SongCode.h"

#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace songcode {

// A symbol's place in this string is its five-bit value, so moving one changes what existing codes
// mean.
constexpr std::string_view kSymbols = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kModBits = 15;
constexpr int kGroup = 6;

// x^20 + x^3 + 1: any degree-20 generator with a constant term catches every error within 20
// bits, so one mistyped symbol or two swapped neighbours never pass.
constexpr uint32_t kCrcPoly = 0x00009;
constexpr uint32_t kCrcMask = 0xFFFFF;

// Feeds each symbol in highest bit first, five bits a symbol. From 0xFFFFF, a first 0 bit shifts
// to 0xFFFFE, and since the bit that left was 1, the polynomial is folded in to give 0xFFFF7.
uint32_t SongCrc(const std::vector<int>& symbols, size_t count) {
    uint32_t crc = kCrcMask;  // not 0, so a run of zeros has a checksum of its own
    for (size_t i = 0; i < count; ++i) {
        for (int bit = 4; bit >= 0; --bit) {
            const uint32_t in = (static_cast<uint32_t>(symbols[i]) >> bit) & 1;
            const uint32_t top = (crc >> 19) & 1;
            crc = (crc << 1) & kCrcMask;
            if (top ^ in) crc ^= kCrcPoly;
        }
    }
    return crc;
}

// The symbol's value, or -1; the letters a reader takes for digits count as those digits.
int SymbolValue(char c) {
    // The cast keeps a negative char from reaching toupper, where the behaviour is undefined. U
    // has no digit to stand for and yields -1.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    const size_t at = kSymbols.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

// Highest five bits first: 1000 in three symbols is 0, 31, 8, written 0Z8. Bits above 5 * symbols
// are dropped silently, so the value must fit.
void PutBits(std::vector<int>& out, uint32_t value, int symbols) {
    for (int i = symbols - 1; i >= 0; --i) out.push_back(static_cast<int>((value >> (5 * i)) & 31));
}

uint32_t GetBits(const std::vector<int>& in, size_t from, int symbols) {
    uint32_t value = 0;
    for (int i = 0; i < symbols; ++i) value = (value << 5) | static_cast<uint32_t>(in[from + static_cast<size_t>(i)]);
    return value;
}

// A code whose checksum holds but whose content no encoder writes: a sound twice, a mute on an
// empty slot, or spare bits set.
bool Consistent(const SongArrangement& song, uint32_t muteBits) {
    // Two symbols carry ten bits for eight slots, so a mute value of 256 or more has a spare bit
    // set.
    if (muteBits >> SongArrangement::kSlots) return false;
    for (int i = 0; i < SongArrangement::kSlots; ++i) {
        if (song.muted[static_cast<size_t>(i)] && song.sounds[static_cast<size_t>(i)] < 0) return false;
        for (int j = i + 1; j < SongArrangement::kSlots; ++j)
            if (song.sounds[static_cast<size_t>(i)] >= 0 &&
                song.sounds[static_cast<size_t>(i)] == song.sounds[static_cast<size_t>(j)])
                return false;
    }
    return true;
}

// A refused code yields a default song, so nothing half decoded reaches the caller.
SongCodeResult Failed(SongCodeError error) {
    SongCodeResult result;
    result.error = error;
    return result;
}

}  // namespace songcode

using namespace songcode;

bool SongArrangement::empty() const {
    for (int sound : sounds)
        if (sound >= 0) return false;
    return true;
}

const char* SongCodeResult::MessageKey() const {
    switch (error) {
        case SongCodeError::None: return "";
        case SongCodeError::Empty: return "code_empty";
        case SongCodeError::BadCharacter: return "code_bad_character";
        case SongCodeError::TooShort: return "code_too_short";
        case SongCodeError::TooLong: return "code_too_long";
        case SongCodeError::Damaged: return "code_damaged";
        case SongCodeError::Newer: return "code_newer";
        case SongCodeError::UnknownMod: return "code_unknown_mod";
        case SongCodeError::UnknownSound: return "code_unknown_sound";
    }
    return "code_damaged";
}

std::string SongCode::Encode(const SongArrangement& song) {
    if (song.modId < 0 || song.modId >= (1 << kModBits))
        throw std::invalid_argument("a song code holds mod ids below 32768, not " + std::to_string(song.modId));
    std::vector<int> symbols{Version};
    PutBits(symbols, static_cast<uint32_t>(song.modId), 3);
    uint32_t mutes = 0;
    for (size_t i = 0; i < song.sounds.size(); ++i) {
        if (song.sounds[i] < -1 || song.sounds[i] > 30)
            throw std::invalid_argument("a song code holds 31 sounds a mod, not sound " +
                                        std::to_string(song.sounds[i]));
        // Shifted by one so that empty, -1, becomes 0 and the last sound allowed, 30, becomes 31,
        // the highest symbol.
        symbols.push_back(song.sounds[i] + 1);
        // A mute on an empty slot is dropped, since Consistent would refuse the code. Sounds muted
        // in slots 0 and 6 give 1 + 64 = 65, written 21.
        if (song.muted[i] && song.sounds[i] >= 0) mutes |= 1u << i;
    }
    PutBits(symbols, mutes, 2);
    std::string payload;
    for (int symbol : symbols) payload += kSymbols[static_cast<size_t>(symbol)];
    const std::string sealed = Sealed(payload);
    std::string text;
    for (size_t i = 0; i < sealed.size(); ++i) {
        if (i > 0 && i % kGroup == 0) text += '-';
        text += sealed[i];
    }
    return text;
}

std::string SongCode::Sealed(std::string_view symbols) {
    std::vector<int> values;
    for (char c : symbols) {
        const int value = SymbolValue(c);
        if (value < 0) throw std::invalid_argument(std::string("no song code symbol: ") + c);
        values.push_back(value);
    }
    std::vector<int> check;
    // The checksum covers values, not characters, so lower case or an O typed for 0 gives the same
    // four symbols.
    PutBits(check, SongCrc(values, values.size()), 4);
    std::string out(symbols);
    for (int symbol : check) out += kSymbols[static_cast<size_t>(symbol)];
    return out;
}

SongCodeResult SongCode::Decode(std::string_view text, const SoundCount& soundsOf) {
    std::vector<int> symbols;
    for (char c : text) {
        if (c == '-' || std::isspace(static_cast<unsigned char>(c))) continue;
        const int value = SymbolValue(c);
        if (value < 0) return Failed(SongCodeError::BadCharacter);
        symbols.push_back(value);
    }
    if (symbols.empty()) return Failed(SongCodeError::Empty);
    // The size test comes first because size() - 4 is unsigned and would wrap for a shorter text.
    const bool checks =
        symbols.size() > 4 && SongCrc(symbols, symbols.size() - 4) == GetBits(symbols, symbols.size() - 4, 4);
    // A newer layout may have another length; its checksum tells it from a damaged version symbol.
    if (symbols[0] > Version) return Failed(checks ? SongCodeError::Newer : SongCodeError::Damaged);
    if (symbols.size() < static_cast<size_t>(Length)) return Failed(SongCodeError::TooShort);
    if (symbols.size() > static_cast<size_t>(Length)) return Failed(SongCodeError::TooLong);
    if (!checks || symbols[0] != Version) return Failed(SongCodeError::Damaged);

    SongCodeResult result;
    result.song.modId = static_cast<int>(GetBits(symbols, 1, 3));
    const uint32_t mutes = GetBits(symbols, 4 + SongArrangement::kSlots, 2);
    for (size_t i = 0; i < SongArrangement::kSlots; ++i) {
        result.song.sounds[i] = symbols[4 + i] - 1;
        result.song.muted[i] = (mutes >> i) & 1;
    }
    if (!Consistent(result.song, mutes)) return Failed(SongCodeError::Damaged);
    // An empty function counts as no sounds, so the mod is reported unknown instead of the call
    // throwing.
    const int sounds = soundsOf ? soundsOf(result.song.modId) : 0;
    if (sounds <= 0) return Failed(SongCodeError::UnknownMod);
    for (int sound : result.song.sounds)
        if (sound >= sounds) return Failed(SongCodeError::UnknownSound);
    return result;
}
