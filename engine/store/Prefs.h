#pragma once
#include <filesystem>
#include <string>

namespace eng {

// The player's key-value store: one SQLite file (WAL mode), every Set committed at once.
// Values are int, float or text; a getter for a key stored as another kind returns its default.
// Open failures are logged and leave the store closed (see IsOpen); a damaged file, or one whose
// prefs table has other columns, is moved aside first and a fresh store opened in its place.
// While no store is open, getters return their defaults and setters log an error and store nothing.
// Readable with the sqlite3 client: table prefs(key TEXT PRIMARY KEY, kind INTEGER, value),
// kind 1 = int, 2 = float, 3 = text.
class Prefs {
public:
    // Creates the file, its folder and the table as needed; closes a previously open store.
    static void Open(const std::filesystem::path& file);
    static void Close();
    static bool IsOpen();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);

    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
};

}  // namespace eng
