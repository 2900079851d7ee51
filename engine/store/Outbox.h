#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

enum class OutboxState : int { Pending = 0, Sent = 1, Rejected = 2 };

// One record handed to an analytics service.
struct OutboxRow {
    int64_t seq = 0;  // given by the store, rising in the order appended
    std::string eventId;
    std::string service;
    std::string kind;
    std::string name;
    std::optional<std::string> properties;  // a JSON object; none for a record without properties
    std::string time;
    OutboxState state = OutboxState::Pending;
};

// The analytics outbox: one SQLite file (WAL mode) holding every record in the order it was
// appended. Readable with the sqlite3 client: table outbox(seq, event_id, service, kind, name,
// properties, time, state). One instance is one connection, used by one thread at a time; several
// instances may share a file (the writer appends while the uploader reads and marks).
class Outbox {
public:
    // Creates the file, its folder and the table as needed; nullptr (after a log line) on failure.
    // replaceDamaged: a file SQLite cannot read is moved aside and a fresh outbox started; only the
    // connection that owns the file may do that, never a reader sharing it.
    static std::unique_ptr<Outbox> Open(const std::filesystem::path& file, bool replaceDamaged = false);
    ~Outbox();
    Outbox(const Outbox&) = delete;
    Outbox& operator=(const Outbox&) = delete;

    // All rows or none, in one transaction.
    bool Append(const std::vector<OutboxRow>& rows);
    // The oldest pending rows of a service, oldest first.
    std::vector<OutboxRow> Pending(const std::string& service, int limit);
    // The oldest pending rows of every service, oldest first.
    std::vector<OutboxRow> Pending(int limit);
    // Removes the sent and refused rows whose time lies before cutoff (an ISO 8601 time; rows and
    // cutoff are compared as instants, offsets included). Pending rows stay. The count removed, or -1.
    int64_t DeleteDoneBefore(const std::string& cutoff);
    bool SetState(const std::vector<int64_t>& seqs, OutboxState state);
    // The last count rows (all when count is 0), oldest first.
    std::vector<OutboxRow> Tail(size_t count);
    int64_t Count();

private:
    explicit Outbox(sqlite3* db) : _db(db) {}
    static std::unique_ptr<Outbox> OpenOnce(const std::filesystem::path& file, int& failure);
    bool Exec(const char* sql, const std::string& what);

    sqlite3* _db;
};

}  // namespace eng
