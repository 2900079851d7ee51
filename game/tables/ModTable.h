#pragma once
#include <string>

#include "game/tables/ModTableData.h"
#include "game/tables/OrderedMap.h"
#include "game/tables/VormelTableManager.h"

// The sound table of one mod at a time. Its first use parses mod 1's table, so that file
// must exist whatever mod is wanted.
class ModTable : public VormelTableManager<ModTableData, ModTable> {
public:
    std::string TableName() const override { return "modTable_" + std::to_string(_arrayIndex); }
    // Loads mod arrayIndex's sounds by index, in file order. The map is replaced by the next
    // call; rows taken from it stay valid.
    const OrderedMap<int, Row>& GetModTableDatas(int arrayIndex);

private:
    friend class Singleton<ModTable>;
    ModTable();

    int _arrayIndex = 1;
    OrderedMap<int, Row> _modTableDatas;
};
