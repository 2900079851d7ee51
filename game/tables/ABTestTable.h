#pragma once
#include <optional>
#include <string>

#include "game/tables/ABTestTableData.h"
#include "game/tables/OrderedMap.h"
#include "game/tables/VormelTableManager.h"

// Which A/B test applies to which app version. Once loaded it answers GameData's question
// for the player's group.
class ABTestTable : public VormelTableManager<ABTestTableData, ABTestTable> {
public:
    std::string TableName() const override { return "abtest_table"; }
    // Lets GameData name the player's test group. Called once the table files are read: the table
    // itself is built at its first question, so the group is right before anything else touches it.
    static void InstallHook();
    // The test named for the running app version, or nothing.
    std::optional<std::string> GetABTest() const;
    std::optional<std::string> GetABTest(const std::string& appVersion) const;

private:
    friend class Singleton<ABTestTable>;
    ABTestTable();

    OrderedMap<std::string, Row> _ABTestTableDatas;  // by Ver
};
