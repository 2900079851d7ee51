#pragma once
#include <string>

#include "game/tables/OrderedMap.h"
#include "game/tables/TagTableData.h"
#include "game/tables/VormelTableManager.h"

// The filter tabs of the home screen, in file order.
class TagTable : public VormelTableManager<TagTableData, TagTable> {
public:
    std::string TableName() const override { return "tagTable"; }
    const OrderedMap<int, Row>& GetTagTableDatas() const { return _TagTableDatas; }
    // nullptr when no row has that id.
    Row GetTagData(int tagId) const;

private:
    friend class Singleton<TagTable>;
    TagTable();

    OrderedMap<int, Row> _TagTableDatas;
};
