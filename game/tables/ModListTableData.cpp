/*
 * Ties the column names of the mod list to the row members that receive them. The C++ type of each
 * member picks the conversion when a cell is stored, so loopTime is read by ToSingle, tags by
 * ToText and p1 by ToInt32.
 */
#include "game/tables/ModListTableData.h"

const TableFields<ModListTableData>& ModListTableData::Fields() {
    // Built once, on the first call, and shared from then on.
    static const auto fields = TableFields<ModListTableData>()
                                   .Field("SortID", &ModListTableData::SortID)
                                   .Field("modID", &ModListTableData::modID)
                                   .Field("modName", &ModListTableData::modName)
                                   .Field("modCover", &ModListTableData::modCover)
                                   .Field("unlockType", &ModListTableData::unlockType)
                                   .Field("loopTime", &ModListTableData::loopTime)
                                   .Field("lockSlot", &ModListTableData::lockSlot)
                                   .Field("mod2ID", &ModListTableData::mod2ID)
                                   .Field("defaultType", &ModListTableData::defaultType)
                                   .Field("tags", &ModListTableData::tags)
                                   .Field("p1", &ModListTableData::p1)
                                   .Field("beats", &ModListTableData::beats);
    return fields;
}
