/*
 * Stores batches of received analytics events in SQLite and reads the latest ones back. A writer
 * opens the file with create set, which also sets up the table; a reader opens it read-only and
 * finds out whether the table exists only when Tail prepares its query. Store reports failure
 * through its result, while Tail throws.
 */
#include "engine/store/ReceivedEvents.h"

#include <sqlite3.h>

#include <stdexcept>

#include "engine/log/Log.h"

namespace eng {

namespace {

// The UNIQUE uuid is what lets the insert in Store skip events that are already there.
constexpr const char* kReceivedSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS events("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uuid TEXT NOT NULL UNIQUE,"
    " event TEXT NOT NULL,"
    " distinct_id TEXT NOT NULL,"
    " properties TEXT NOT NULL,"
    " timestamp TEXT NOT NULL,"
    " api_key TEXT NOT NULL);";
constexpr int kReceivedBusyTimeoutMs = 5000;

void LogReceivedFailure(const std::string& what, sqlite3* db) {
    Log::Error("Received events: " + what + " failed: " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

void BindReceived(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A NULL column comes back as a null pointer, which std::string must not be built from.
std::string ReceivedColumn(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? text : "";
}

}  // namespace

std::unique_ptr<ReceivedEvents> ReceivedEvents::Open(const std::filesystem::path& file, bool create) {
    sqlite3* db = nullptr;
    const int flags = create ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(file.c_str(), &db, flags, nullptr) != SQLITE_OK ||
        (create && sqlite3_exec(db, kReceivedSchema, nullptr, nullptr, nullptr) != SQLITE_OK)) {
        // Logged before closing, because the message belongs to the connection.
        LogReceivedFailure("opening " + file.string(), db);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kReceivedBusyTimeoutMs);
    return std::unique_ptr<ReceivedEvents>(new ReceivedEvents(db));
}

ReceivedEvents::~ReceivedEvents() { sqlite3_close(_db); }

bool ReceivedEvents::Store(const std::vector<ReceivedEvent>& events) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(_db,
                       "INSERT OR IGNORE INTO events(uuid, event, distinct_id, properties, timestamp, api_key)"
                       " VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                       -1, &insert, nullptr);
    // A failed prepare leaves insert null and no transaction is begun. IMMEDIATE takes the write
    // lock up front, so waiting for another writer happens here and not in the middle of the
    // batch.
    bool ok = insert && sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < events.size(); ++i) {
        const ReceivedEvent& e = events[i];
        BindReceived(insert, 1, e.uuid);
        BindReceived(insert, 2, e.event);
        BindReceived(insert, 3, e.distinctId);
        BindReceived(insert, 4, e.properties);
        BindReceived(insert, 5, e.timestamp);
        BindReceived(insert, 6, e.apiKey);
        // An ignored duplicate also ends in SQLITE_DONE: a batch with uuids A, B, A adds two rows
        // and still succeeds.
        ok = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;
    // Logged before the rollback, which would replace the connection's error message. If no
    // transaction was begun, the rollback merely fails and its result is ignored.
    LogReceivedFailure("storing a batch", _db);
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

std::vector<ReceivedEvent> ReceivedEvents::Tail(size_t count) {
    std::vector<ReceivedEvent> events;
    sqlite3_stmt* select = nullptr;
    // The inner query picks the newest rows and the outer one turns them round: with seq 1 to 5
    // and a count of 2 it picks 5, 4 and returns 4, 5.
    if (sqlite3_prepare_v2(_db,
                           "SELECT * FROM (SELECT seq, uuid, event, distinct_id, properties, timestamp, api_key"
                           " FROM events ORDER BY seq DESC LIMIT ?1) ORDER BY seq",
                           -1, &select, nullptr) != SQLITE_OK) {
        throw std::runtime_error(std::string("reading events failed: ") + sqlite3_errmsg(_db));
    }
    // A negative LIMIT means no limit in SQLite, so a count of 0 returns everything.
    sqlite3_bind_int64(select, 1, count ? static_cast<sqlite3_int64>(count) : -1);
    while (sqlite3_step(select) == SQLITE_ROW)
        events.push_back({sqlite3_column_int64(select, 0), ReceivedColumn(select, 1), ReceivedColumn(select, 2),
                          ReceivedColumn(select, 3), ReceivedColumn(select, 4), ReceivedColumn(select, 5),
                          ReceivedColumn(select, 6)});
    sqlite3_finalize(select);
    return events;
}

}  // namespace eng
