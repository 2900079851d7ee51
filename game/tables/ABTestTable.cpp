/*
 * Indexes the A/B test rows by app version and gives GameData a lookup over that index.
 */
#include "game/tables/ABTestTable.h"

#include "engine/device/Device.h"
#include "game/core/GameData.h"

ABTestTable::ABTestTable() {
    Reload();
    // Indexed by Ver, since Key() returns the Id.
    for (const Row& row : mItemArray) _ABTestTableDatas.Set(row->Ver, row);
}

void ABTestTable::InstallHook() {
    GameData::abTestForVersion = [](const std::string& appVersion) { return Instance().GetABTest(appVersion); };
}

std::optional<std::string> ABTestTable::GetABTest() const { return GetABTest(eng::Device::appVersion()); }

std::optional<std::string> ABTestTable::GetABTest(const std::string& appVersion) const {
    const Row* row = _ABTestTableDatas.Find(appVersion);
    // A row with an empty ApplyTest counts as no test, just like a version without a row.
    if (!row || (*row)->ApplyTest.empty()) return std::nullopt;
    return (*row)->ApplyTest;
}
