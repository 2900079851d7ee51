#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

// One song the player saved: its file (a name inside the songs' folder), the mod it was made
// with, when, and how many frames at which rate. Pending until its file is whole under its name.
struct SongRow {
    int64_t id = 0;  // given by the store, rising in the order added
    std::string file;
    int modId = 0;
    std::string savedAt;  // ISO 8601 local time
    int64_t frames = 0;
    int rate = 0;
    bool pending = true;
};

// The list of saved songs: one SQLite file (WAL mode), table songs(id, file UNIQUE, mod_id,
// saved_at, frames, rate, pending), readable with the sqlite3 client. The files themselves are the
// caller's; a row is added pending before its file is written and confirmed once the file has its
// name, so a process killed in between leaves a row that says so. One instance is one
// connection, used by one thread at a time.
class SongStore {
public:
    // Creates the file, its folder and the table as needed; a damaged file is moved aside and a
    // fresh list started. nullptr (after a log line) on failure.
    static std::unique_ptr<SongStore> Open(const std::filesystem::path& file);
    ~SongStore();
    SongStore(const SongStore&) = delete;
    SongStore& operator=(const SongStore&) = delete;

    // Adds row as pending; its id, or 0 when the file name is taken or the write failed.
    int64_t AddPending(const SongRow& row);
    bool Confirm(int64_t id);
    bool Remove(int64_t id);
    // Every row, pending ones included, newest first.
    std::vector<SongRow> All();

private:
    explicit SongStore(sqlite3* db) : _db(db) {}
    static std::unique_ptr<SongStore> OpenOnce(const std::filesystem::path& file, int& failure);
    bool Change(const char* sql, int64_t id, const std::string& what);

    sqlite3* _db;
};

}  // namespace eng
