#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/core/Singleton.h"
#include "game/tables/ITableManager.h"
#include "game/tables/TableParser.h"

// Base of the catalogue tables: one instance per table class, its rows parsed from the file
// named by TableName() and indexed by key. A derived constructor calls Reload() once the
// name is known (C++ cannot reach the derived TableName() from this constructor).
template <class TItem, class TTable>
class VormelTableManager : public Singleton<TTable>, public ITableManager {
public:
    using Row = std::shared_ptr<const TItem>;

    // The row with that key, or nullptr. Key 0 is never indexed.
    Row GetItem(int key) const {
        const auto it = mKeyItemMap.find(key);
        return it == mKeyItemMap.end() ? nullptr : mItemArray[it->second];
    }

    // Parses the table again; a failed parse keeps the rows and throws TableError.
    void Reload() {
        std::vector<Row> rows;
        for (TItem& item : TableParser::Parse<TItem>(TableName()))
            rows.push_back(std::make_shared<const TItem>(std::move(item)));
        std::unordered_map<int, size_t> keys;
        for (size_t p = 0; p < rows.size(); ++p)
            if (const int k = rows[p]->Key(); k != 0) keys[k] = p;
        mItemArray = std::move(rows);
        mKeyItemMap = std::move(keys);
    }

    std::string TableName() const override = 0;

protected:
    VormelTableManager() = default;

    std::vector<Row> mItemArray;                  // file order
    std::unordered_map<int, size_t> mKeyItemMap;  // key -> position in mItemArray; a later duplicate wins
};
