/*
 * Locates the settings file and loads it, with false for a failure of either step.
 */
#include "tools/content/ContentSettings.h"

#include "engine/settings/Settings.h"

bool ContentSettings::Load(const std::filesystem::path& explicitFile, const std::filesystem::path& dataDir) {
    std::error_code error;
    // With an error code, a link that cannot be read gives an empty path and no exception.
    const auto exeDir = std::filesystem::canonical("/proc/self/exe", error).parent_path();
    const auto file = eng::Settings::Find(explicitFile, dataDir, exeDir);
    return file && eng::Settings::Load(*file);
}
