/*
 * Keeps typed key-value pairs behind one process-wide SQLite connection, guarded by one mutex.
 * Opening checks the shape of an existing table, sets up the schema and prepares four statements
 * that live as long as the connection; when that fails on a damaged file, the file is moved aside
 * and opening is tried once more. Typed getters go through Get and setters through Put, each
 * passing a small function that handles its own value type, while deletions go through Run.
 */
#include "engine/store/Prefs.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/log/Log.h"
#include "engine/store/DamagedStore.h"

namespace eng {

namespace {

// These numbers are stored in each row, so changing one would make existing rows read as another
// kind.
enum Kind : int { kInt = 1, kFloat = 2, kText = 3 };

// Runs at every open, hence IF NOT EXISTS. The value column has no declared type, so SQLite stores
// integers, reals and text as they are bound, without converting them.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);";
constexpr int kBusyTimeoutMs = 5000;

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;

    // Statements go first, because sqlite3_close refuses to close a connection that still has
    // unfinalized ones. Null pointers are harmless to both calls, so a store that was only partly
    // opened can be destroyed too.
    ~Store() {
        for (auto* statement : {select, upsert, remove, removeAll}) sqlite3_finalize(statement);
        sqlite3_close(db);
    }
};

// Leaves a shared statement ready for the next call, whatever happened in this one.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    // A SELECT that stopped on a row keeps its read transaction open until it is reset. Resetting
    // does not drop bindings, so they are cleared separately.
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    sqlite3_stmt* get() const { return _statement; }

private:
    sqlite3_stmt* _statement;
};

// Not recursive: code that holds it must not call another Prefs method, or it would deadlock.
std::mutex& Mutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<Store>& Current() {
    static std::unique_ptr<Store> store;
    return store;
}

// db is null only when SQLite could not allocate the connection, so there is no message to ask it
// for.
void LogFailure(const std::string& what, sqlite3* db) {
    Log::Error("Prefs: " + what + " failed: " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool Prepare(Store& store, const char* sql, sqlite3_stmt** statement) {
    if (sqlite3_prepare_v2(store.db, sql, -1, statement, nullptr) == SQLITE_OK) return true;
    LogFailure(std::string("preparing \"") + sql + "\"", store.db);
    return false;
}

// The column names of the prefs table, in name order; none when there is no such table yet, or
// the file cannot be read (which setting it up then reports).
std::vector<std::string> PrefsColumns(sqlite3* db) {
    std::vector<std::string> names;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY name", -1, &statement, nullptr) !=
        SQLITE_OK)
        return names;
    while (sqlite3_step(statement) == SQLITE_ROW)
        names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    return names;
}

// A prefs table of another shape was not written by this store: the file is as unusable as one
// that is no database at all, and is set aside the same way. Checked before the store is set up,
// so the file is kept as it was found.
bool HasNoOtherTable(sqlite3* db, const std::filesystem::path& file) {
    const std::vector<std::string> columns = PrefsColumns(db);
    // Both lists are in name order, so the order in which the table declares its columns does not
    // matter.
    if (columns.empty() || columns == std::vector<std::string>{"key", "kind", "value"}) return true;
    std::string names;
    for (const std::string& name : columns) names += (names.empty() ? "" : ", ") + name;
    Log::Error("Prefs: the prefs table of " + file.string() + " has the columns (" + names +
               "), not (key, kind, value)");
    return false;
}

// failure: the SQLite code of what went wrong, when nullptr comes back.
std::unique_ptr<Store> OpenStore(const std::filesystem::path& file, int& failure) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    auto store = std::make_unique<Store>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite usually hands back a connection even when opening fails; it supplies the message here
    // and is closed by the Store destructor.
    if ((failure = sqlite3_open_v2(file.c_str(), &store->db, flags, nullptr)) != SQLITE_OK) {
        LogFailure("opening " + file.string(), store->db);
        return nullptr;
    }
    // Set before the first query, so the shape check and the setup also wait for locks held by
    // other connections.
    sqlite3_busy_timeout(store->db, kBusyTimeoutMs);
    if (!HasNoOtherTable(store->db, file)) {
        // No SQLite call failed here, so the code for "not a database" is set by hand to send Open
        // down its damaged-file path.
        failure = SQLITE_NOTADB;
        return nullptr;
    }
    if ((failure = sqlite3_exec(store->db, kSchema, nullptr, nullptr, nullptr)) != SQLITE_OK) {
        LogFailure("setting up " + file.string(), store->db);
        return nullptr;
    }
    // The chain stops at the first failure, so the error code read below belongs to the statement
    // that failed.
    const bool prepared =
        Prepare(*store, "SELECT kind, value FROM prefs WHERE key = ?1", &store->select) &&
        Prepare(*store, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", &store->upsert) &&
        Prepare(*store, "DELETE FROM prefs WHERE key = ?1", &store->remove) &&
        Prepare(*store, "DELETE FROM prefs", &store->removeAll);
    if (prepared) return store;
    failure = sqlite3_errcode(store->db);
    return nullptr;
}

// Calls read(statement) when key holds a value of the wanted kind; fallback otherwise.
template <class T, class Read>
T Get(const std::string& key, Kind kind, T fallback, Read read) {
    std::lock_guard lock(Mutex());
    Store* store = Current().get();
    if (!store) return fallback;
    StatementUse use(store->select);
    BindText(use.get(), 1, key);
    const int rc = sqlite3_step(use.get());
    // A key saved by SetInt has kind 1, so GetFloat, which wants 2, returns its fallback without
    // logging, just as for an absent key. read must run here, while the statement still stands on
    // the row; use resets it on return.
    if (rc == SQLITE_ROW && sqlite3_column_int(use.get(), 0) == kind) return read(use.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) LogFailure("reading '" + key + "'", store->db);
    return fallback;
}

// Writes key through at once; bind(statement) binds the value as parameter 3.
template <class Bind>
void Put(const std::string& key, Kind kind, Bind bind) {
    std::lock_guard lock(Mutex());
    Store* store = Current().get();
    if (!store) {
        Log::Error("Prefs: no store open, '" + key + "' not saved");
        return;
    }
    // The upsert replaces the whole row, so saving a key as another kind changes its kind along
    // with its value. No transaction is opened, so the step commits by itself.
    StatementUse use(store->upsert);
    BindText(use.get(), 1, key);
    sqlite3_bind_int(use.get(), 2, kind);
    bind(use.get());
    if (sqlite3_step(use.get()) != SQLITE_DONE) LogFailure("saving '" + key + "'", store->db);
}

// Takes a member pointer instead of a statement because the store may only be looked up under the
// lock. key is null for SQL without parameters. Deleting an absent key also ends in SQLITE_DONE
// and logs nothing.
void Run(sqlite3_stmt* Store::*which, const std::string& what, const std::string* key) {
    std::lock_guard lock(Mutex());
    Store* store = Current().get();
    if (!store) return;
    StatementUse use(store->*which);
    if (key) BindText(use.get(), 1, *key);
    if (sqlite3_step(use.get()) != SQLITE_DONE) LogFailure(what, store->db);
}

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
    std::lock_guard lock(Mutex());
    // The old connection is closed first, so a failed open leaves no store instead of the previous
    // one.
    Current().reset();
    int failure = SQLITE_OK;
    Current() = OpenStore(file, failure);
    // By now the failed Store is destroyed and its connection closed, so nothing here holds the
    // file while it is moved. A second failure is final.
    if (!Current() && DamagedStore::IsDamage(failure) && DamagedStore::MoveAside(file, "Prefs"))
        Current() = OpenStore(file, failure);
}

void Prefs::Close() {
    std::lock_guard lock(Mutex());
    Current().reset();
}

bool Prefs::IsOpen() {
    std::lock_guard lock(Mutex());
    return Current() != nullptr;
}

int Prefs::GetInt(const std::string& key, int defaultValue) {
    return Get(key, kInt, defaultValue, [](sqlite3_stmt* s) { return static_cast<int>(sqlite3_column_int64(s, 1)); });
}

void Prefs::SetInt(const std::string& key, int value) {
    Put(key, kInt, [value](sqlite3_stmt* s) { sqlite3_bind_int64(s, 3, value); });
}

float Prefs::GetFloat(const std::string& key, float defaultValue) {
    return Get(key, kFloat, defaultValue,
               [](sqlite3_stmt* s) { return static_cast<float>(sqlite3_column_double(s, 1)); });
}

void Prefs::SetFloat(const std::string& key, float value) {
    Put(key, kFloat, [value](sqlite3_stmt* s) { sqlite3_bind_double(s, 3, WidenFloat(value)); });
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Get(key, kText, defaultValue, [](sqlite3_stmt* s) {
        // The text is fetched before its byte count, since fetching may convert the value and
        // change its length.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, 1))) : std::string();
    });
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Put(key, kText, [&value](sqlite3_stmt* s) { BindText(s, 3, value); });
}

// True for a value of any kind, so a getter may still return its default for a key found here.
bool Prefs::HasKey(const std::string& key) {
    std::lock_guard lock(Mutex());
    Store* store = Current().get();
    if (!store) return false;
    StatementUse use(store->select);
    BindText(use.get(), 1, key);
    return sqlite3_step(use.get()) == SQLITE_ROW;
}

void Prefs::DeleteKey(const std::string& key) { Run(&Store::remove, "deleting '" + key + "'", &key); }

void Prefs::DeleteAll() { Run(&Store::removeAll, "deleting all keys", nullptr); }

}  // namespace eng
