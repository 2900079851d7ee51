#pragma once
#include <string_view>

#include "game/stage/SongCode.h"

// Song codes read against what this build has: the mod list and each mod's sound table.
class SongCatalogue {
public:
    // The sounds of a mod on the list; 0 for a mod it lacks, or one without a sound table (a
    // cross-promotion card).
    static int SoundsOf(int modId);
    static SongCodeResult Read(std::string_view text);
};
