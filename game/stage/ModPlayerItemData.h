#pragma once
#include <memory>

#include "game/tables/ModTableData.h"

// The state record of one performer slot.
struct ModPlayerItemData {
    int Index = 0;
    int ArrayIndex = 0;  // id of the mod on stage
    bool IsSetData = false;
    std::shared_ptr<const ModTableData> TableData;
    bool IsMute = false;  // muted, or waiting for its first loop boundary
    bool IsOnlyListen = false;
    int defaultType = 0;
};
