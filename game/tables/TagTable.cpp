/*
 * Loads the tag rows at construction and indexes the same shared rows by tagid.
 */
#include "game/tables/TagTable.h"

TagTable::TagTable() {
    Reload();
    for (const Row& row : mItemArray) _TagTableDatas.Set(row->tagid, row);
}

TagTable::Row TagTable::GetTagData(int tagId) const {
    const Row* row = _TagTableDatas.Find(tagId);
    return row ? *row : nullptr;
}
