#pragma once
#include <string>

#include "game/tables/ITableItem.h"
#include "game/tables/TableFields.h"

// A filter tab of the home screen; fields are the column names.
class TagTableData : public ITableItem {
public:
    int tagid = 0;
    std::string tags;  // localization key of the caption, also the tag's analytics name

    int Key() const override { return tagid; }
    static const TableFields<TagTableData>& Fields();
};
