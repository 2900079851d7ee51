#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>

// What a shared song holds: the mod on stage (a variant is a mod of its own) and, per performer
// slot, the sound on it and whether it is muted.
struct SongArrangement {
    static constexpr int kSlots = 8;

    int modId = 0;
    std::array<int, kSlots> sounds{-1, -1, -1, -1, -1, -1, -1, -1};  // the sound's palette position; -1 empty
    std::array<bool, kSlots> muted{};

    bool empty() const;
    friend bool operator==(const SongArrangement&, const SongArrangement&) = default;
};

// Why a text is no song this build can open; None when it is one.
enum class SongCodeError { None, Empty, BadCharacter, TooShort, TooLong, Damaged, Newer, UnknownMod, UnknownSound };

struct SongCodeResult {
    SongArrangement song;
    SongCodeError error = SongCodeError::None;

    bool ok() const { return error == SongCodeError::None; }
    // The language key of the message that tells the player what is wrong.
    const char* MessageKey() const;
};

// A song as a short text code, in symbols of 0-9 and A-Z less I, L, O and U, shown as three
// groups of six ("1000A4-8000H0-0K3QF2"). Version 1 is V MMM SSSSSSSS UU CCCC: version, the mod
// id in 15 bits, one symbol per slot (0 empty, n the palette's sound n), the mutes as a bit per
// slot, then a CRC-20 of all the symbols before it. Every version ends in that CRC, so a code
// from a newer version is told apart from a damaged one.
class SongCode {
public:
    static constexpr int Version = 1;
    static constexpr int Length = 18;  // symbols, without the dashes

    // Throws std::invalid_argument for a mod id past 15 bits or a sound past the 31st.
    static std::string Encode(const SongArrangement& song);

    // How many sounds this build has for a mod; 0 for a mod it does not have.
    using SoundCount = std::function<int(int modId)>;
    // Case, spaces and dashes do not matter, and O, I and L are read as 0, 1 and 1.
    static SongCodeResult Decode(std::string_view text, const SoundCount& soundsOf);
    // symbols (of the alphabet, no dashes) with the CRC every version ends in appended: how a code
    // of any layout is sealed. Throws std::invalid_argument for a character that is no symbol.
    static std::string Sealed(std::string_view symbols);
};
