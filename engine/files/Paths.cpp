/*
 * Keeps three folders in one shared static that Init replaces whole, and derives default locations
 * from the environment or the program's folder without storing them.
 */
#include "engine/files/Paths.h"

#include <cstdlib>

namespace eng {

namespace {

struct Folders {
    std::filesystem::path persistentData;
    std::filesystem::path streamingAssets;
    std::filesystem::path resources;
};

Folders& State() {
    static Folders folders;
    return folders;
}

// A variable set to nothing counts as unset; an empty HOME would otherwise yield the relative path
// .local/share/vormel.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

}  // namespace

void Paths::Init(const std::filesystem::path& persistentData, const std::filesystem::path& streamingAssets,
                 const std::filesystem::path& resources) {
    State() = Folders{persistentData, streamingAssets, resources};
}

// The references point into the shared state, so a later Init changes what earlier callers still
// hold.
const std::filesystem::path& Paths::persistentDataPath() { return State().persistentData; }
const std::filesystem::path& Paths::streamingAssetsPath() { return State().streamingAssets; }
const std::filesystem::path& Paths::resourcesPath() { return State().resources; }

std::filesystem::path Paths::DefaultPersistentDataPath() {
    // XDG asks to ignore a relative XDG_DATA_HOME.
    if (const char* xdg = Env("XDG_DATA_HOME"); xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "vormel";
    }
    if (const char* home = Env("HOME")) return std::filesystem::path(home) / ".local/share/vormel";
    return "vormel-data";
}

std::filesystem::path Paths::DefaultContentPath(const std::filesystem::path& exeDir) {
    const auto build = (exeDir / ".." / "content").lexically_normal();
    std::error_code ec;
    // With ec, a failed check does not throw but reads as no directory: /usr/games then gives
    // /usr/share/vormel.
    if (std::filesystem::is_directory(build, ec)) return build;
    return (exeDir / ".." / "share" / "vormel").lexically_normal();
}

}  // namespace eng
