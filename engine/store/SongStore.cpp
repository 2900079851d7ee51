/*
 * Keeps the list of saved songs in SQLite, one row per song file. AddPending returns the id that
 * Confirm and Remove later take; those two share Change, which runs one statement on one row.
 * Opening is tried a second time only after a damaged file has been moved aside.
 */
#include "engine/store/SongStore.h"

#include <sqlite3.h>

#include "engine/log/Log.h"
#include "engine/store/DamagedStore.h"
#include "engine/store/SqlStatement.h"

namespace eng {

namespace {

// AUTOINCREMENT keeps the id of a removed song from being given out again, so an old id cannot
// come to mean another song. UNIQUE makes adding a taken file name fail.
constexpr const char* kSongSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS songs("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " file TEXT NOT NULL UNIQUE,"
    " mod_id INTEGER NOT NULL,"
    " saved_at TEXT NOT NULL,"
    " frames INTEGER NOT NULL,"
    " rate INTEGER NOT NULL,"
    " pending INTEGER NOT NULL DEFAULT 1);";
constexpr int kSongBusyTimeoutMs = 5000;

void LogSongFailure(const std::string& what, sqlite3* db) {
    Log::Error("Songs: " + what + " failed: " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

}  // namespace

std::unique_ptr<SongStore> SongStore::Open(const std::filesystem::path& file) {
    int failure = SQLITE_OK;
    auto store = OpenOnce(file, failure);
    // OpenOnce has closed its connection before returning nullptr, so the file is no longer held
    // here when it is moved.
    if (!store && DamagedStore::IsDamage(failure) && DamagedStore::MoveAside(file, "Songs"))
        store = OpenOnce(file, failure);
    return store;
}

std::unique_ptr<SongStore> SongStore::OpenOnce(const std::filesystem::path& file, int& failure) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    sqlite3* db = nullptr;
    failure = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (failure == SQLITE_OK) {
        sqlite3_busy_timeout(db, kSongBusyTimeoutMs);
        failure = sqlite3_exec(db, kSongSchema, nullptr, nullptr, nullptr);
    }
    if (failure != SQLITE_OK) {
        LogSongFailure("opening " + file.string(), db);
        sqlite3_close(db);
        return nullptr;
    }
    return std::unique_ptr<SongStore>(new SongStore(db));
}

SongStore::~SongStore() { sqlite3_close(_db); }

// The id and pending fields of row are ignored: the store assigns the id and the SQL fixes pending
// at 1. Ids start at 1, which leaves 0 free to mean failure.
int64_t SongStore::AddPending(const SongRow& row) {
    SqlStatement s(_db,
                    "INSERT INTO songs(file, mod_id, saved_at, frames, rate, pending) VALUES(?1, ?2, ?3, ?4, ?5, 1)");
    if (!s) {
        LogSongFailure("preparing the insert", _db);
        return 0;
    }
    s.BindText(1, row.file);
    sqlite3_bind_int(s.get(), 2, row.modId);
    s.BindText(3, row.savedAt);
    sqlite3_bind_int64(s.get(), 4, row.frames);
    sqlite3_bind_int(s.get(), 5, row.rate);
    if (sqlite3_step(s.get()) != SQLITE_DONE) {
        LogSongFailure("adding " + row.file, _db);
        return 0;
    }
    return sqlite3_last_insert_rowid(_db);
}

// sql must take the id as ?1. A statement that matches no row still ends in SQLITE_DONE, so the
// change count is checked too. SQLite counts matched rows even if their values stay the same:
// confirming a song twice succeeds both times, while removing it twice fails the second time.
bool SongStore::Change(const char* sql, int64_t id, const std::string& what) {
    SqlStatement s(_db, sql);
    if (s) sqlite3_bind_int64(s.get(), 1, id);
    if (s && sqlite3_step(s.get()) == SQLITE_DONE && sqlite3_changes(_db) == 1) return true;
    LogSongFailure(what + " song " + std::to_string(id), _db);
    return false;
}

bool SongStore::Confirm(int64_t id) { return Change("UPDATE songs SET pending = 0 WHERE id = ?1", id, "confirming"); }

bool SongStore::Remove(int64_t id) { return Change("DELETE FROM songs WHERE id = ?1", id, "removing"); }

std::vector<SongRow> SongStore::All() {
    std::vector<SongRow> rows;
    SqlStatement s(_db, "SELECT id, file, mod_id, saved_at, frames, rate, pending FROM songs ORDER BY id DESC");
    if (!s) {
        LogSongFailure("reading the list", _db);
        return rows;
    }
    int rc;
    // rc outlives the loop to tell the end of the rows from an error; after an error the rows read
    // so far are still returned.
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW)
        rows.push_back({.id = sqlite3_column_int64(s.get(), 0),
                        .file = s.Text(1),
                        .modId = sqlite3_column_int(s.get(), 2),
                        .savedAt = s.Text(3),
                        .frames = sqlite3_column_int64(s.get(), 4),
                        .rate = sqlite3_column_int(s.get(), 5),
                        .pending = sqlite3_column_int(s.get(), 6) != 0});
    if (rc != SQLITE_DONE) LogSongFailure("reading the list", _db);
    return rows;
}

}  // namespace eng
