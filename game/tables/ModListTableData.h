#pragma once
#include <string>

#include "game/tables/ITableItem.h"
#include "game/tables/TableFields.h"

// One mod of the mod list; an id above 10000 marks a cross-promotion card. Fields are the
// column names of the table file.
class ModListTableData : public ITableItem {
public:
    int SortID = 0;  // read into the row; unused
    int modID = 0;
    std::string modName;   // shown as is, not localized
    std::string modCover;  // cover sprite name
    int unlockType = 0;    // read into the row; unused
    float loopTime = 0;    // loop length of the stage, seconds
    std::string lockSlot;  // playable mod: comma-separated slot indices locked behind an ad; card: its link
    int mod2ID = 0;        // the alternate variant, 0 if none
    int defaultType = 0;   // 1: each slot has its own default character
    std::string tags;      // comma-separated tag ids
    int p1 = 0;            // featuring priority: 0 ordinary, lower values first
    int beats = 0;         // beats in one loop; 0 when the table gives none

    int Key() const override { return modID; }
    static const TableFields<ModListTableData>& Fields();
};
