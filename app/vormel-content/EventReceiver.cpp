/*
 * Accepts batches of analytics events over loopback HTTP, stores them in SQLite and can print them
 * again. The constructor opens the database, binds the port and only then starts the listening
 * thread. Each POST goes to Store(), which checks the entire batch before it writes in one
 * transaction, so one bad event keeps the batch out. Print() uses a read-only connection of its
 * own and needs no running receiver.
 */
#include "app/vormel-content/EventReceiver.h"

#include <httplib.h>
#include <sqlite3.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

using Json = nlohmann::json;

// seq records the order of arrival, and the UNIQUE uuid is what lets Store() skip an event it
// already has. WAL mode lets another connection read while the receiver writes.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS events("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uuid TEXT NOT NULL UNIQUE,"
    " event TEXT NOT NULL,"
    " distinct_id TEXT NOT NULL,"
    " properties TEXT NOT NULL,"
    " timestamp TEXT NOT NULL,"
    " api_key TEXT NOT NULL);";
constexpr size_t kMaxBody = 20 * 1024 * 1024;
// How long a statement waits for another connection's lock before it fails.
constexpr int kBusyTimeoutMs = 5000;

// A missing key and a value that is not a string both give "", so callers need a single test. A
// uuid sent as the number 5 therefore counts as absent.
std::string Text(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string Column(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // SQLite returns null for a NULL column, which must not reach the string constructor. The text
    // is copied because its pointer expires at the next step.
    return text ? text : "";
}

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once; the api_key passed by Store() is a
    // temporary that is gone when this call returns.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// One event of a batch, checked; false when it lacks what the receiver needs.
struct Received {
    std::string uuid, event, distinctId, properties, timestamp;
};

bool Read(const Json& entry, Received& out) {
    if (!entry.is_object()) return false;
    out.uuid = Text(entry, "uuid");
    out.event = Text(entry, "event");
    out.distinctId = Text(entry, "distinct_id");
    out.timestamp = Text(entry, "timestamp");
    const auto properties = entry.find("properties");
    // Absent properties become "{}" below, but properties of another type, null included, reject
    // the event. An empty timestamp is accepted.
    if (properties != entry.end() && !properties->is_object()) return false;
    out.properties = properties != entry.end() ? properties->dump() : "{}";
    return !out.uuid.empty() && !out.event.empty() && !out.distinctId.empty();
}

}  // namespace

EventReceiver::EventReceiver(const std::filesystem::path& db, int port) : _server(std::make_unique<httplib::Server>()) {
    if (sqlite3_open_v2(db.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        sqlite3_exec(_db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A failed open normally still leaves a handle that holds the message and has to be
        // closed; it is null only when memory ran out. The message must be copied before the
        // close.
        const std::string why = _db ? sqlite3_errmsg(_db) : "out of memory";
        sqlite3_close(_db);
        throw std::runtime_error("cannot use " + db.string() + ": " + why);
    }
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    _server->set_payload_max_length(kMaxBody);
    // The server runs handlers on its worker threads, so several Store() calls can overlap.
    _server->Post(R"(/batch/?)", [this](const httplib::Request& request, httplib::Response& response) {
        auto [status, body] = Store(request.body);
        response.status = status;
        response.set_content(body, "application/json");
    });
    // Both ways of binding end in -1 on failure. Port 0 yields whichever port the system picked.
    _port = port == 0 ? _server->bind_to_any_port("127.0.0.1") : (_server->bind_to_port("127.0.0.1", port) ? port : -1);
    if (_port <= 0) {
        // The destructor does not run when the constructor throws, so the database is closed by
        // hand.
        sqlite3_close(_db);
        throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    _thread = std::thread([this] { _server->listen_after_bind(); });
}

EventReceiver::~EventReceiver() {
    // The order matters: stop() ends the listening loop, join() waits for it to finish, and only
    // then is the database closed that the handlers use.
    _server->stop();
    _thread.join();
    sqlite3_close(_db);
}

std::pair<int, std::string> EventReceiver::Store(const std::string& body) {
    // With exceptions switched off, malformed text gives a discarded value, which is not an object
    // and so ends in the 400 below.
    const Json batch = Json::parse(body, nullptr, false);
    if (!batch.is_object() || Text(batch, "api_key").empty() || !batch.contains("batch") || !batch["batch"].is_array())
        return {400, R"({"error":"expected {\"api_key\": ..., \"batch\": [...]}"})"};
    std::vector<Received> events;
    for (const Json& entry : batch["batch"])
        if (!Read(entry, events.emplace_back()))
            return {400, R"({"error":"every event needs event, distinct_id and uuid"})"};

    // All requests share one connection, and a second BEGIN inside an open transaction would fail.
    std::lock_guard lock(_mutex);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(_db,
                       "INSERT OR IGNORE INTO events(uuid, event, distinct_id, properties, timestamp, api_key)"
                       " VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                       -1, &insert, nullptr);
    // IMMEDIATE takes the write lock up front, so a busy database shows before the first insert.
    bool ok = insert && sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < events.size(); ++i) {
        const Received& e = events[i];
        Bind(insert, 1, e.uuid);
        Bind(insert, 2, e.event);
        Bind(insert, 3, e.distinctId);
        Bind(insert, 4, e.properties);
        Bind(insert, 5, e.timestamp);
        Bind(insert, 6, Text(batch, "api_key"));
        // An ignored duplicate also ends in SQLITE_DONE. Resending three events of which one is
        // already stored adds two rows and still answers 200.
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // The statement has to be reset before the next round can bind new values.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return {200, R"({"status":1})"};
    // Drops the rows inserted so far. If BEGIN itself failed there is nothing to undo, and the
    // error from this call is ignored.
    sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return {503, R"({"error":"not stored"})"};
}

bool EventReceiver::Print(const std::filesystem::path& db, size_t tail, std::ostream& out, std::ostream& err) {
    sqlite3* handle = nullptr;
    sqlite3_stmt* select = nullptr;
    // The inner query picks the newest rows and the outer one puts them back in ascending order:
    // with seq 1 to 5 and a tail of 2 it prints 4, then 5.
    const std::string sql =
        "SELECT * FROM (SELECT seq, timestamp, event, distinct_id, properties FROM events ORDER BY seq DESC LIMIT ?1)"
        " ORDER BY seq";
    const bool ok = std::filesystem::exists(db) &&
                    sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(handle, sql.c_str(), -1, &select, nullptr) == SQLITE_OK;
    if (!ok) err << "vormel-content events: no received events in " << db.string() << "\n";
    if (ok) {
        // SQLite reads a negative LIMIT as no limit, so a tail of 0 prints everything.
        sqlite3_bind_int64(select, 1, tail ? static_cast<sqlite3_int64>(tail) : -1);
        while (sqlite3_step(select) == SQLITE_ROW)
            out << sqlite3_column_int64(select, 0) << '\t' << Column(select, 1) << '\t' << Column(select, 2) << '\t'
                << Column(select, 3) << '\t' << Column(select, 4) << '\n';
    }
    // Both calls accept the null pointers left when an earlier step failed.
    sqlite3_finalize(select);
    sqlite3_close(handle);
    return ok;
}
