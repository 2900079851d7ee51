/*
 * Chooses one of two mod list files, loads it once in the constructor and splits its rows into the
 * lists that decide what is shown. The file name must be settled before Reload, as TableName
 * returns it, so it is set in the initializer list. The organic verdict is kept in preferences,
 * where later runs read it back. RemoveP1Mod shortens only the list of featured mods not yet
 * entered; the next GetGameTableDatas call builds the new order from it.
 */
#include "game/tables/ModListTable.h"

#include <algorithm>

#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/store/Prefs.h"
#include "game/core/GameData.h"
#include "game/core/IUserPropertySink.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/tables/AndroidDataManager.h"

namespace {

constexpr const char* kFirstInstall = "GetFirstInstall";
constexpr const char* kOrganicList = "isOrganicList";

// A country absent from the table is not treated as non-organic: only a row that is found with
// organic 0 gives true.
bool IsNonOrganicCountry(const std::string& code) {
    const auto& table = AndroidDataManager::Instance().nationOrganic;
    const auto it = table.find(code);
    return it != table.end() && it->second.organic == 0;
}

// First run after install: the country decides whether the install may count as organic.
void CheckInstallCountry() {
    // Starts from 1 and is lowered to 0 only for a non-organic country, so an unknown country
    // keeps 1. Once the key exists, ChooseTableName skips the whole first-run block.
    eng::Prefs::SetInt(kFirstInstall, 1);
    eng::Log::Warning("IP Code start :" + GameData::CountryCode);
    if (GameData::CountryCode.empty()) {
        const std::string code = VormelGlobalFunc::GetCountryCode();
        eng::Log::Warning("Device ID start :" + code);
        if (code.empty()) return;
        IUserPropertySink::Current().UserSet("user_country", code);
        if (IsNonOrganicCountry(code)) {
            eng::Log::Warning("Device Code end isNation = false:" + code);
            eng::Prefs::SetInt(kFirstInstall, 0);
        }
        return;
    }
    IUserPropertySink::Current().UserSet("user_country", GameData::CountryCode);
    if (IsNonOrganicCountry(GameData::CountryCode)) {
        eng::Log::Warning("IP Code end isNation = false:" + GameData::CountryCode);
        eng::Prefs::SetInt(kFirstInstall, 0);
    }
}

// Erases the first equal row; a row that is not in the list leaves it unchanged.
void Remove(std::vector<ModListTable::Row>& rows, const ModListTable::Row& row) {
    const auto it = std::find(rows.begin(), rows.end(), row);
    if (it != rows.end()) rows.erase(it);
}

}  // namespace

ModListTable::ModListTable() : _tableName(ChooseTableName()) {
    Reload();
    _modListTableDatas = mItemArray;
    for (const Row& row : mItemArray) {
        if (row->p1 == 0) continue;
        _modP1Datas.push_back(row);
        if (!GameData::GetIsModEnter(row->modID)) _curModP1Datas.push_back(row);
    }
    SortByP1(_modP1Datas);
    SortByP1(_curModP1Datas);
}

std::string ModListTable::ChooseTableName() {
    // Returns before any preference is touched, so an offline first run leaves the classification
    // to a later online run.
    if (eng::Device::internetReachability() == eng::NetworkReachability::NotReachable) return "modMain";
    if (!eng::Prefs::HasKey(kFirstInstall)) {
        if (VormelGlobalFunc::GetFirstInstall()) CheckInstallCountry();
        const bool organic = VormelGlobalFunc::GetIsOrganic();
        IUserPropertySink::Current().UserSet("user_source", VormelGlobalFunc::getInstallReferrer());
        IUserPropertySink::Current().UserSet("isOrganic", organic ? 1 : 0);
        // Stores 1 only if the country check left 1 and the install is organic.
        // CheckInstallCountry must therefore have run before this.
        eng::Prefs::SetInt(kOrganicList, eng::Prefs::GetInt(kFirstInstall) == 1 && organic ? 1 : 0);
    }
    if (eng::Prefs::HasKey(kOrganicList) && eng::Prefs::GetInt(kOrganicList) == 1) return "modMain_o";
    return "modMain";
}

std::vector<ModListTable::Row> ModListTable::GetGameTableDatas() const {
    return DisplayOrder(_modListTableDatas, _modP1Datas, _curModP1Datas);
}

void ModListTable::RemoveP1Mod(const Row& row) { Remove(_curModP1Datas, row); }

// An exchange sort on purpose: it is not stable, and the order it leaves rows of equal p1 in is
// the order players see; std::sort or std::stable_sort would show another order.
void ModListTable::SortByP1(std::vector<Row>& rows) {
    // With p1 values 2a, 2b, 1 the first pass swaps 2a with 1 and leaves 1, 2b, 2a: the equal rows
    // have changed places. Writing i + 1 < size() also keeps an empty list from wrapping the
    // unsigned size.
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j)
            if (rows[j]->p1 < rows[i]->p1) std::swap(rows[i], rows[j]);
}

std::vector<ModListTable::Row> ModListTable::DisplayOrder(const std::vector<Row>& rows,
                                                          const std::vector<Row>& featured,
                                                          const std::vector<Row>& current) {
    std::vector<Row> result = rows;
    if (featured.empty()) return result;
    // Refers into featured or current, never into result, so the erase and insert below cannot
    // invalidate it.
    const Row& front = current.empty() ? featured.front() : current.front();
    // Rows A, B, C with C in front become C, A, B. Removing it first keeps the mod from being
    // listed twice.
    if (result.empty() || rows.front() != front) {
        Remove(result, front);
        result.insert(result.begin(), front);
    }
    return result;
}
