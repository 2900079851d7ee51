#pragma once
#include <memory>
#include <string>

#include "game/tables/ModTableData.h"

// The state record of one palette icon.
struct ModItemData {
    int Index = 0;
    int ArrayIndex = 0;  // id of the mod on stage
    bool IsSet = false;  // its sound is on a slot
    std::string Icon1;
    std::string Icon2;
    std::shared_ptr<const ModTableData> TableData;
};
