#pragma once
#include <filesystem>

// The content tool reads the same vormel.toml as the game: the table key and the app version
// decide the stored bytes and the group names.
class ContentSettings {
public:
    // explicitFile when given, else the first of the game's usual places; false when none loads.
    static bool Load(const std::filesystem::path& explicitFile, const std::filesystem::path& dataDir = {});
};
