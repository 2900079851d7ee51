#pragma once
#include <string>

#include "game/tables/AdTableData.h"
#include "game/tables/OrderedMap.h"
#include "game/tables/VormelTableManager.h"

// The cross-promotion offers, one per app version.
class AdTable : public VormelTableManager<AdTableData, AdTable> {
public:
    std::string TableName() const override { return "xpromotion"; }
    // The offer for the running app version, or nullptr.
    Row GetAdData() const;

private:
    friend class Singleton<AdTable>;
    AdTable();

    OrderedMap<std::string, Row> _AdTableDatas;  // by Version
};
