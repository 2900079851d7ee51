#pragma once
#include <filesystem>

namespace eng {

// The app's three folders, set once at start-up; empty until Init.
class Paths {
public:
    // persistentData: per user and writable; streamingAssets: packaged, read-only;
    // resources: built into the app.
    static void Init(const std::filesystem::path& persistentData, const std::filesystem::path& streamingAssets,
                     const std::filesystem::path& resources);
    static const std::filesystem::path& persistentDataPath();
    static const std::filesystem::path& streamingAssetsPath();
    static const std::filesystem::path& resourcesPath();
    // $XDG_DATA_HOME/vormel, else $HOME/.local/share/vormel; ./vormel-data with neither set.
    static std::filesystem::path DefaultPersistentDataPath();
};

}  // namespace eng
