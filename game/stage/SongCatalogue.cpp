/*
 * Ties the song decoder to the game's tables: a mod's sound count is its table's row count, looked
 * up only for a listed mod.
 */
#include "game/stage/SongCatalogue.h"

#include <exception>

#include "game/tables/ModListTable.h"
#include "game/tables/ModTable.h"

int SongCatalogue::SoundsOf(int modId) {
    if (!ModListTable::Instance().GetItem(modId)) return 0;
    try {
        return static_cast<int>(ModTable::Instance().GetModTableDatas(modId).size());
    } catch (const std::exception&) {
        return 0;
    }
}

SongCodeResult SongCatalogue::Read(std::string_view text) { return SongCode::Decode(text, &SoundsOf); }
