#pragma once
#include <string>
#include <vector>

#include "game/tables/ModListTableData.h"
#include "game/tables/VormelTableManager.h"

// The mod list, in one of two versions chosen once per run: "modMain_o" for players whose
// first run was online, reported as a first organic install and not from a country marked
// non-organic; "modMain" for everyone else and for every run without a network connection.
// Featured mods (p1 not 0) are shown first, lowest p1 first, until the player has entered them.
class ModListTable : public VormelTableManager<ModListTableData, ModListTable> {
public:
    std::string TableName() const override { return _tableName; }

    // Every row in file order, with the current featured mod moved to the front.
    std::vector<Row> GetGameTableDatas() const;
    // The player has entered this mod: the next featured mod takes the front.
    void RemoveP1Mod(const Row& row);

    // Sorts by p1 with the exchange sort the list order has always come from: rows with equal
    // p1 may swap, and the result is exactly that procedure's.
    static void SortByP1(std::vector<Row>& rows);
    // rows in display order: the first of current (else of featured) at the front.
    static std::vector<Row> DisplayOrder(const std::vector<Row>& rows, const std::vector<Row>& featured,
                                         const std::vector<Row>& current);

private:
    friend class Singleton<ModListTable>;
    ModListTable();
    static std::string ChooseTableName();

    std::string _tableName;
    std::vector<Row> _modListTableDatas;  // file order
    std::vector<Row> _modP1Datas;         // featured, by p1
    std::vector<Row> _curModP1Datas;      // featured and not yet entered, by p1
};
