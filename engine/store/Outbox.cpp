/*
 * Stores events in an SQLite table so that they outlast the process until they are dealt with.
 * Append adds rows, Pending returns those in state 0 in seq order, SetState moves them on, and
 * DeleteDoneBefore clears old rows that have left state 0. Writes of several rows run in one
 * transaction, so they happen completely or not at all. That transaction belongs to the shared
 * connection _db, so two threads must not write through the same Outbox at once.
 */
#include "engine/store/Outbox.h"

#include <sqlite3.h>

#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "engine/store/DamagedStore.h"
#include "engine/store/SqlStatement.h"

namespace eng {

namespace {

// Runs at every open, so each statement must be repeatable on an existing file; synchronous in
// particular lasts only as long as the connection. AUTOINCREMENT keeps the seq of a deleted row
// from being given out again, so a remembered seq cannot come to mean another row.
constexpr const char* kOutboxSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS outbox("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " event_id TEXT NOT NULL UNIQUE,"
    " service TEXT NOT NULL,"
    " kind TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " properties TEXT,"
    " time TEXT NOT NULL,"
    " state INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX IF NOT EXISTS outbox_pending ON outbox(service, state, seq);"
    // The uploader's read of every service; files made before it get it when next opened.
    "CREATE INDEX IF NOT EXISTS outbox_state ON outbox(state, seq);";
// ReadRow takes columns by position, so this order and its indexes must change together. The
// trailing space separates the clause that callers append.
constexpr const char* kColumns = "SELECT seq, event_id, service, kind, name, properties, time, state FROM outbox ";
constexpr int kOutboxBusyTimeoutMs = 5000;
constexpr int kSchemaAttempts = 200;

void LogOutboxFailure(const std::string& what, sqlite3* db) {
    // SQLite leaves the handle null when it could not allocate one. Otherwise errmsg describes the
    // latest call on the connection, so log before making another.
    Log::Error("Outbox: " + what + " failed: " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

OutboxRow ReadRow(const SqlStatement& s) {
    OutboxRow row;
    row.seq = sqlite3_column_int64(s.get(), 0);
    row.eventId = s.Text(1);
    row.service = s.Text(2);
    row.kind = s.Text(3);
    row.name = s.Text(4);
    // A NULL column leaves properties unset, distinct from an empty text.
    if (sqlite3_column_type(s.get(), 5) != SQLITE_NULL) row.properties = s.Text(5);
    row.time = s.Text(6);
    row.state = static_cast<OutboxState>(sqlite3_column_int(s.get(), 7));
    return row;
}

std::vector<OutboxRow> ReadAll(SqlStatement& s, sqlite3* db, const std::string& what) {
    std::vector<OutboxRow> rows;
    int rc;
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) rows.push_back(ReadRow(s));
    // An error midway is logged, and the rows read so far are still returned.
    if (rc != SQLITE_DONE) LogOutboxFailure(what, db);
    return rows;
}

}  // namespace

std::unique_ptr<Outbox> Outbox::Open(const std::filesystem::path& file, bool replaceDamaged) {
    int failure = SQLITE_OK;
    auto outbox = OpenOnce(file, failure);
    // The second attempt happens once, and only after the damaged file has been moved away; a busy
    // or locked file is left where it is.
    if (!outbox && replaceDamaged && DamagedStore::IsDamage(failure) && DamagedStore::MoveAside(file, "Outbox"))
        outbox = OpenOnce(file, failure);
    return outbox;
}

std::unique_ptr<Outbox> Outbox::OpenOnce(const std::filesystem::path& file, int& failure) {
    std::error_code ec;
    // The error is not checked here: if the directory is still missing, the open below fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    sqlite3* db = nullptr;
    if ((failure = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)) !=
        SQLITE_OK) {
        LogOutboxFailure("opening " + file.string(), db);
        // A failed open can still hand back a handle that must be released; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // From here the Outbox owns the connection, so the later returns need no close of their own.
    std::unique_ptr<Outbox> outbox(new Outbox(db));
    sqlite3_busy_timeout(db, kOutboxBusyTimeoutMs);
    // Connections opening a new file at the same moment can find the switch to WAL locked without
    // the busy handler being asked; that passes within milliseconds, so try again for a while.
    for (int attempt = 0;; ++attempt) {
        if ((failure = sqlite3_exec(db, kOutboxSchema, nullptr, nullptr, nullptr)) == SQLITE_OK) return outbox;
        // Only SQLITE_BUSY is retried. With 200 pauses of 10 ms, the pauses add up to about two
        // seconds before the last try fails.
        if (failure != SQLITE_BUSY || attempt >= kSchemaAttempts) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    LogOutboxFailure("setting up " + file.string(), db);
    return nullptr;
}

Outbox::~Outbox() { sqlite3_close(_db); }

bool Outbox::Exec(const char* sql, const std::string& what) {
    if (sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    LogOutboxFailure(what, _db);
    return false;
}

bool Outbox::Append(const std::vector<OutboxRow>& rows) {
    SqlStatement insert(_db,
                     "INSERT INTO outbox(event_id, service, kind, name, properties, time, state)"
                     " VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    // Prepared before BEGIN, so a failure here leaves no transaction open.
    if (!insert) {
        LogOutboxFailure("preparing an append", _db);
        return false;
    }
    // IMMEDIATE takes the write lock at once, so waiting for another writer happens here and not
    // halfway through the rows.
    if (!Exec("BEGIN IMMEDIATE", "starting an append")) return false;
    for (const OutboxRow& row : rows) {
        insert.BindText(1, row.eventId);
        insert.BindText(2, row.service);
        insert.BindText(3, row.kind);
        insert.BindText(4, row.name);
        if (row.properties) insert.BindText(5, *row.properties);
        insert.BindText(6, row.time);
        sqlite3_bind_int(insert.get(), 7, static_cast<int>(row.state));
        // event_id is unique, so a single duplicate fails its insert and undoes the whole batch.
        // The seq in the given rows is ignored; the table assigns its own.
        const bool ok = sqlite3_step(insert.get()) == SQLITE_DONE;
        insert.Reset();
        if (!ok) {
            // Logged before the rollback, whose own outcome would replace the connection's
            // message.
            LogOutboxFailure("appending '" + row.name + "'", _db);
            Exec("ROLLBACK", "rolling back an append");
            return false;
        }
    }
    return Exec("COMMIT", "committing an append");
}

// Oldest first. Reading does not change the state, so the same rows come back until SetState moves
// them on. SQLite takes a negative limit as no limit.
std::vector<OutboxRow> Outbox::Pending(const std::string& service, int limit) {
    SqlStatement select(_db, std::string(kColumns) + "WHERE service = ?1 AND state = 0 ORDER BY seq LIMIT ?2");
    if (!select) {
        LogOutboxFailure("preparing a pending read", _db);
        return {};
    }
    select.BindText(1, service);
    sqlite3_bind_int(select.get(), 2, limit);
    return ReadAll(select, _db, "reading pending rows");
}

std::vector<OutboxRow> Outbox::Pending(int limit) {
    SqlStatement select(_db, std::string(kColumns) + "WHERE state = 0 ORDER BY seq LIMIT ?1");
    if (!select) {
        LogOutboxFailure("preparing a pending read", _db);
        return {};
    }
    sqlite3_bind_int(select.get(), 1, limit);
    return ReadAll(select, _db, "reading pending rows");
}

int64_t Outbox::DeleteDoneBefore(const std::string& cutoff) {
    // julianday compares instants rather than text, so 12:00+02:00 counts as earlier than 11:00Z.
    // A time it cannot read gives NULL, which matches nothing, so that row stays. Rows in state 0
    // are kept whatever their age.
    SqlStatement remove(_db, "DELETE FROM outbox WHERE state != 0 AND julianday(time) < julianday(?1)");
    if (!remove) {
        LogOutboxFailure("preparing a clean-up", _db);
        return -1;
    }
    remove.BindText(1, cutoff);
    if (sqlite3_step(remove.get()) != SQLITE_DONE) {
        LogOutboxFailure("removing delivered rows", _db);
        return -1;
    }
    // Zero means nothing was old enough, whereas -1 above means failure.
    return sqlite3_changes(_db);
}

bool Outbox::SetState(const std::vector<int64_t>& seqs, OutboxState state) {
    SqlStatement update(_db, "UPDATE outbox SET state = ?1 WHERE seq = ?2");
    if (!update) {
        LogOutboxFailure("preparing a state change", _db);
        return false;
    }
    if (!Exec("BEGIN IMMEDIATE", "starting a state change")) return false;
    for (int64_t seq : seqs) {
        sqlite3_bind_int(update.get(), 1, static_cast<int>(state));
        sqlite3_bind_int64(update.get(), 2, seq);
        // A seq that is no longer in the table updates nothing and still counts as success.
        const bool ok = sqlite3_step(update.get()) == SQLITE_DONE;
        update.Reset();
        if (!ok) {
            LogOutboxFailure("changing the state of row " + std::to_string(seq), _db);
            Exec("ROLLBACK", "rolling back a state change");
            return false;
        }
    }
    return Exec("COMMIT", "committing a state change");
}

std::vector<OutboxRow> Outbox::Tail(size_t count) {
    // The inner query picks the newest rows and the outer one restores ascending order: with seqs
    // 1 to 5 and a count of 2 it picks 5 and 4, then returns 4 and 5. A count of 0 reads the whole
    // table.
    const std::string sql =
        count == 0 ? std::string(kColumns) + "ORDER BY seq"
                   : "SELECT * FROM (" + std::string(kColumns) + "ORDER BY seq DESC LIMIT ?1) ORDER BY seq";
    SqlStatement select(_db, sql);
    if (!select) {
        LogOutboxFailure("preparing a read", _db);
        return {};
    }
    // The query for 0 has no parameter to bind.
    if (count) sqlite3_bind_int64(select.get(), 1, static_cast<sqlite3_int64>(count));
    return ReadAll(select, _db, "reading rows");
}

int64_t Outbox::Count() {
    SqlStatement count(_db, "SELECT COUNT(*) FROM outbox");
    if (!count || sqlite3_step(count.get()) != SQLITE_ROW) {
        LogOutboxFailure("counting rows", _db);
        // A failure also gives 0, so only the log tells it from an empty table.
        return 0;
    }
    return sqlite3_column_int64(count.get(), 0);
}

}  // namespace eng
