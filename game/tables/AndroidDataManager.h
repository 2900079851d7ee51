#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Singleton.h"
#include "game/tables/NationOrganic.h"

// The install-country table: the list packaged with the app, replaced by the list on the content
// server when that one can be read. The mod-list choice reads it after boot.
class AndroidDataManager : public Singleton<AndroidDataManager> {
public:
    // By iso; within one load the first row of a code wins.
    std::map<std::string, NationOrganic> nationOrganic;

    // Fills nationOrganic and then calls finish, whatever the lists held: boot waits for it.
    void InitInstallType(std::function<void()> finish);

private:
    friend class Singleton<AndroidDataManager>;
    AndroidDataManager() = default;

    void LoadPackaged();
    void OnListDownloaded(const std::optional<std::string>& text);
    void AddRows(const std::vector<NationOrganic>& rows);
};
