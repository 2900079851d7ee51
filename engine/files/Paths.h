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
    // The folder of the packaged content (StreamingAssets/) and the shipped settings for a program
    // in exeDir: the build's content/ beside bin/ while developing, else share/vormel beside the
    // installed program's folder (/usr/games -> /usr/share/vormel), so an unpacked package runs
    // from wherever it lies.
    static std::filesystem::path DefaultContentPath(const std::filesystem::path& exeDir);
};

}  // namespace eng
