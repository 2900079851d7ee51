/*
 * Binds the columns tagid and tags to their members through one table built on first use.
 */
#include "game/tables/TagTableData.h"

const TableFields<TagTableData>& TagTableData::Fields() {
    static const auto fields =
        TableFields<TagTableData>().Field("tagid", &TagTableData::tagid).Field("tags", &TagTableData::tags);
    return fields;
}
