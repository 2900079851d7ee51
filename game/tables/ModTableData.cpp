/*
 * Ties the columns of a mod's sound table to row members for the table parser; a header name not
 * declared here is ignored.
 */
#include "game/tables/ModTableData.h"

const TableFields<ModTableData>& ModTableData::Fields() {
    static const auto fields = TableFields<ModTableData>()
                                   .Field("index", &ModTableData::index)
                                   .Field("modName", &ModTableData::modName)
                                   .Field("stateMod", &ModTableData::stateMod)
                                   .Field("unlockType", &ModTableData::unlockType);
    return fields;
}
