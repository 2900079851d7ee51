#pragma once
#include <string>

#include "game/tables/ITableItem.h"
#include "game/tables/TableFields.h"

// One sound of a mod; fields are the column names of its sound table.
class ModTableData : public ITableItem {
public:
    int index = 0;        // the sound's number within its mod
    std::string modName;  // names the sound's character template and audio loop
    int stateMod = 0;     // a stage state number
    int unlockType = 0;   // 1: unlocked by a rewarded ad

    int Key() const override { return index; }
    static const TableFields<ModTableData>& Fields();
};
