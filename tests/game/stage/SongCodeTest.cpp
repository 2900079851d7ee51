// Song codes: what goes in comes out, and every way a code can be wrong is told apart.
#include "game/stage/SongCode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace songcodetest {

// Thirty-two symbols, so each carries five bits; I, L, O and U are left out. A symbol's position
// in the string is its value: '0' is 0, 'A' is 10, 'Z' is 31.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

// Mods 1 to 5 with ten sounds, mod 32767 with 31; no other mod.
int DemoSounds(int modId) {
    // Sounds 0 to 30, the highest number Encode accepts, so the round trip can reach the top of
    // the range.
    if (modId == 32767) return 31;
    // Zero sounds is how Decode learns that a mod does not exist: mod 6 gets 0 here and reads as
    // UnknownMod.
    return modId >= 1 && modId <= 5 ? 10 : 0;
}

// Slots past the end of either list keep the defaults of SongArrangement. Nothing checks the
// lengths, so pass at most eight entries, one per slot.
SongArrangement Song(int mod, std::vector<int> sounds, std::vector<bool> muted = {}) {
    SongArrangement song;
    song.modId = mod;
    for (size_t i = 0; i < sounds.size(); ++i) song.sounds[i] = sounds[i];
    for (size_t i = 0; i < muted.size(); ++i) song.muted[i] = muted[i];
    return song;
}

// Drops only the dashes, so an index into the result is a symbol's position in the code.
std::string Symbols(const std::string& code) {
    std::string out;
    for (char c : code)
        if (c != '-') out += c;
    return out;
}

SongCodeError ErrorOf(const std::string& text) { return SongCode::Decode(text, DemoSounds).error; }

TEST(SongCodeTest, ArrangementsComeBackAsTheyWent) {
    const std::vector<SongArrangement> songs = {
        Song(1, {0}),
        Song(1, {-1, -1, -1, -1, -1, -1, -1, 9}, {false, false, false, false, false, false, false, true}),
        Song(3, {4, 2, -1, 7}, {true, false, false, true}),  // a variant is a mod of its own
        Song(2, {0, 1, 2, 3, 4, 5, 6, 7}, {true, true, true, true, true, true, true, true}),
        Song(32767, {30, 29, -1, 0}, {false, true}),
        Song(5, {}),
    };
    // Collects the codes to show that no two of these arrangements share one.
    std::set<std::string> codes;
    for (const SongArrangement& song : songs) {
        const std::string code = SongCode::Encode(song);
        SCOPED_TRACE(code);
        // Eighteen symbols in three groups of six, plus the two dashes at 6 and 13.
        ASSERT_EQ(code.size(), 20u);
        EXPECT_EQ(code[6], '-');
        EXPECT_EQ(code[13], '-');
        for (char c : Symbols(code)) EXPECT_NE(kAlphabet.find(c), std::string_view::npos) << c;
        const SongCodeResult back = SongCode::Decode(code, DemoSounds);
        ASSERT_TRUE(back.ok()) << back.MessageKey();
        EXPECT_EQ(back.song, song);
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), songs.size());
    // One past each limit: 32767 is the largest mod and 30 the largest sound, both of which came
    // back intact above.
    EXPECT_THROW(SongCode::Encode(Song(32768, {0})), std::invalid_argument);
    EXPECT_THROW(SongCode::Encode(Song(1, {31})), std::invalid_argument);
}

// Typed or pasted by hand: case, spaces, dashes and the letters read as digits do not matter.
TEST(SongCodeTest, ReadsTheCodeAsAPersonWritesIt) {
    // Sound 0 and the empty slot put both a '1' and a '0' in the code, so each look-alike
    // replacement below has something to act on.
    const SongArrangement song = Song(1, {0, 3, -1, 9}, {false, true});
    const std::string code = SongCode::Encode(song);
    std::string lower, spaced = "  ", looks;
    for (char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char c : Symbols(code)) spaced += std::string(1, c) + " ";
    for (char c : code) looks += c == '0' ? 'O' : c == '1' ? 'l' : c;
    for (const std::string& text : {lower, spaced + "\n", looks, Symbols(code)}) {
        const SongCodeResult back = SongCode::Decode(text, DemoSounds);
        EXPECT_TRUE(back.ok()) << text << ": " << back.MessageKey();
        EXPECT_EQ(back.song, song) << text;
    }
}

TEST(SongCodeTest, EveryMistypedSymbolAndSwapIsCaught) {
    // Without dashes, so every index below changes a symbol and never a separator.
    const std::string code = Symbols(SongCode::Encode(Song(2, {0, 1, -1, 5, 9}, {false, true})));
    for (size_t at = 0; at < code.size(); ++at) {
        for (char c : kAlphabet) {
            // Putting the same symbol back would leave the code valid.
            if (c == code[at]) continue;
            std::string bad = code;
            bad[at] = c;
            // This includes the first symbol, the version: changing it alone must read as damage,
            // not as a newer layout, because the checksum no longer fits.
            EXPECT_EQ(ErrorOf(bad), SongCodeError::Damaged) << bad;
        }
        // Swapping equal neighbours, such as the symbols of two empty slots, changes nothing and
        // would decode well.
        if (at + 1 < code.size() && code[at] != code[at + 1]) {
            std::string swapped = code;
            std::swap(swapped[at], swapped[at + 1]);
            EXPECT_EQ(ErrorOf(swapped), SongCodeError::Damaged) << swapped;
        }
    }
}

TEST(SongCodeTest, EachWayOfBeingWrongHasItsOwnMessage) {
    const std::string code = SongCode::Encode(Song(1, {0, 2}));
    const std::string symbols = Symbols(code);
    // A newer layout, longer and sealed as every version is; its checksum broken, it is damage.
    const std::string newer = SongCode::Sealed("2" + symbols.substr(1, 13) + "ZZZZ");
    std::string newerBroken = newer;
    // Always a real change: 'A' becomes 'B' and anything else becomes 'A'. Index 5 lies before the
    // first dash, so it hits a symbol.
    newerBroken[5] = newerBroken[5] == 'A' ? 'B' : 'A';
    // Sound 10 of a mod with ten sounds (0 to 9), and mod 6, which this build lacks.
    const std::string pastTheSounds = SongCode::Encode(Song(1, {0, 10}));
    // Encode checks only the number ranges, not which mods and sounds exist, so it writes both of
    // these; Decode refuses them after asking DemoSounds.
    const std::string otherMod = SongCode::Encode(Song(6, {0}));
    // A sound twice, or a mute on an empty slot: sealed right, but no encoder writes them.
    const std::string twice = SongCode::Sealed(symbols.substr(0, 4) + "11000000" + "00");
    // In the eight sound symbols '0' is an empty slot and any other is the sound's number plus
    // one, so '1' is sound 0. The last two symbols hold the mute flags.
    const std::string muteOnEmpty = SongCode::Sealed(symbols.substr(0, 4) + "10000000" + "02");

    // Some texts are wrong in two ways and pin down which error wins. The web address is also too
    // long, yet its ':' is reported first; the newer code has more than eighteen symbols, yet it
    // is Newer and not TooLong.
    const std::vector<std::pair<std::string, SongCodeError>> cases = {
        {"", SongCodeError::Empty},
        {" - \t", SongCodeError::Empty},
        {code + "#", SongCodeError::BadCharacter},
        {"https://example.com/song", SongCodeError::BadCharacter},
        {code.substr(0, code.size() - 1), SongCodeError::TooShort},
        {code.substr(0, 8), SongCodeError::TooShort},
        {code + "7", SongCodeError::TooLong},
        {code + code, SongCodeError::TooLong},
        {newer, SongCodeError::Newer},
        {newerBroken, SongCodeError::Damaged},
        {otherMod, SongCodeError::UnknownMod},
        {pastTheSounds, SongCodeError::UnknownSound},
        {twice, SongCodeError::Damaged},
        {muteOnEmpty, SongCodeError::Damaged},
    };
    for (const auto& [text, error] : cases) {
        const SongCodeResult read = SongCode::Decode(text, DemoSounds);
        EXPECT_EQ(read.error, error) << "'" << text << "' gave " << read.MessageKey();
        // A failed read hands back a default song, even where the fields themselves could be read,
        // as with the unknown sound.
        EXPECT_EQ(read.song, SongArrangement{}) << text;
    }

    // Every error its own text, in every language of the table.
    std::ifstream file(std::filesystem::path(VORMEL_SOURCE_DIR) / "content" / "tables" / "Languages.txt");
    std::map<std::string, std::vector<std::string>> rows;
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        // An empty cell in the middle of a row is kept as an empty string, but one after the last
        // tab is not returned, so that row comes out a cell short.
        for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
        if (!cells.empty()) rows[cells[0]] = cells;
    }
    std::set<std::string> keys;
    // Listed by hand: a new error must be added here and to the count at the end.
    for (auto error :
         {SongCodeError::Empty, SongCodeError::BadCharacter, SongCodeError::TooShort, SongCodeError::TooLong,
          SongCodeError::Damaged, SongCodeError::Newer, SongCodeError::UnknownMod, SongCodeError::UnknownSound}) {
        SongCodeResult read;
        read.error = error;
        const std::string key = read.MessageKey();
        keys.insert(key);
        // Must come before rows[key], which would insert an empty row for a missing key.
        ASSERT_TRUE(rows.count(key)) << key;
        // The header row, whose first cell is "Key", sets the number of columns; this catches a
        // missing last translation, and the loop below catches an empty one in between.
        ASSERT_EQ(rows[key].size(), rows["Key"].size()) << key;
        for (const std::string& text : rows[key]) EXPECT_FALSE(text.empty()) << key;
    }
    EXPECT_EQ(keys.size(), 8u);
}

}  // namespace songcodetest
