#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Deployment settings read from vormel.toml. Keys are dotted paths ("app.version").
// A missing key or a value of another type gives the default. Safe to read from any thread.
class Settings {
public:
    // Replaces the current settings. On failure logs the file and the parse error (with its
    // line) and keeps what was loaded before.
    static bool Load(const std::filesystem::path& file);
    // Throws std::runtime_error on a parse error.
    static void LoadFromString(const std::string& tomlText);
    static void Clear();

    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static int64_t GetInt(const std::string& key, int64_t defaultValue = 0);
    // Integers are accepted too.
    static double GetDouble(const std::string& key, double defaultValue = 0.0);
    static bool GetBool(const std::string& key, bool defaultValue = false);
    // Empty unless the key holds an array of strings only.
    static std::vector<std::string> GetStringArray(const std::string& key);
    static bool Has(const std::string& key);

    // Logs a warning for each section the file does not have, so a deployment missing one is told
    // why the game runs on defaults.
    static void WarnMissingSections(const std::vector<std::string>& sections);
    // Addresses the game fetches from must be web addresses: any other value (file://, a bare path)
    // is logged and dropped, so it reads as not configured.
    static void KeepOnlyWebAddresses(const std::vector<std::string>& keys);
    // A value that is not a number from least to most (NaN and infinities included) is logged
    // with the setting's name and dropped, so the key reads as not set and takes its default.
    static void KeepOnlyNumbersWithin(const std::string& key, double least, double most);

    // Overrides for tests and the command line; missing tables along the path are created.
    static void Set(const std::string& key, const std::string& value);
    static void Set(const std::string& key, const char* value);
    static void Set(const std::string& key, int value);
    static void Set(const std::string& key, int64_t value);
    static void Set(const std::string& key, double value);
    static void Set(const std::string& key, bool value);

    // First existing of: explicitFile (when given it must exist: no fallback), dataDir/vormel.toml
    // (the player's own), exeDir/vormel.toml, the shipped one in Paths::DefaultContentPath(exeDir)
    // (/usr/share/vormel when installed), exeDir/../../vormel.toml (build/bin -> repo root),
    // ./vormel.toml.
    static std::optional<std::filesystem::path> Find(const std::filesystem::path& explicitFile,
                                                     const std::filesystem::path& dataDir,
                                                     const std::filesystem::path& exeDir);
};

}  // namespace eng
