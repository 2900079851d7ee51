/*
 * Fills nationOrganic in two stages: the packaged list at once, then a downloaded list that
 * replaces it if it parses. InitInstallType starts both and calls finish at the end of the
 * download callback, after the table has settled either way.
 */
#include "game/tables/AndroidDataManager.h"

#include <exception>

#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/resources/ResourceManager.h"
#include "game/tables/JsonUtils.h"
#include "game/tables/TableParser.h"

namespace {
constexpr int kDownloadTimeoutSeconds = 10;
}

void AndroidDataManager::InitInstallType(std::function<void()> finish) {
    // AddRows leaves existing entries alone, so without this a second call would keep the old
    // rows.
    nationOrganic.clear();
    LoadPackaged();
    ResourceManager::Instance().urlDownload(
        eng::Settings::GetString("links.install_country_list"),
        [finish](std::optional<std::string> text) {
            Instance().OnListDownloaded(text);
            if (finish) finish();
        },
        kDownloadTimeoutSeconds);
}

// A broken package must not stop the boot: the downloaded list may still fill the table.
void AndroidDataManager::LoadPackaged() {
    try {
        // The whole list is parsed before AddRows starts, so a bad entry cannot leave the table
        // half filled.
        AddRows(JsonUtils::LoadLocalJsonToList<NationOrganic>("nation_organic"));
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("nation_organic: packaged list not used: ") + e.what());
    }
}

// Only a list that parses replaces the packaged rows; a failed or unreadable download keeps them.
void AndroidDataManager::OnListDownloaded(const std::optional<std::string>& text) {
    if (!text) return;
    std::optional<std::vector<NationOrganic>> rows;
    try {
        rows = TableParser::ParseValue<NationOrganic>(*text);
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("nation_organic.txt not used, the packaged list stays: ") + e.what());
        return;
    }
    eng::Log::Warning("url :" + *text);
    // Parsing can also give nothing without throwing; the packaged rows stay in that case too.
    if (!rows) return;
    // Cleared only once the new rows are in hand.
    nationOrganic.clear();
    AddRows(*rows);
}

void AndroidDataManager::AddRows(const std::vector<NationOrganic>& rows) {
    for (const NationOrganic& row : rows) nationOrganic.try_emplace(row.iso, row);
}
