/*
 * Reuses one table object for every mod, reloading it and rebuilding the map on each request.
 */
#include "game/tables/ModTable.h"

ModTable::ModTable() { Reload(); }

const OrderedMap<int, ModTable::Row>& ModTable::GetModTableDatas(int arrayIndex) {
    // Must be set before Reload, because TableName builds the file name from it.
    _arrayIndex = arrayIndex;
    Reload();
    _modTableDatas.Clear();
    for (const Row& row : mItemArray) _modTableDatas.Set(row->index, row);
    return _modTableDatas;
}
