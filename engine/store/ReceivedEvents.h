#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace eng {

// One analytics event as a receiver got it.
struct ReceivedEvent {
    int64_t seq = 0;
    std::string uuid;
    std::string event;
    std::string distinctId;
    std::string properties;  // a JSON object
    std::string timestamp;
    std::string apiKey;
};

// What an analytics receiver stored: one SQLite file, table events(seq, uuid UNIQUE, event,
// distinct_id, properties, timestamp, api_key). An event whose uuid is already there is dropped,
// so a batch posted twice is stored once. One instance is one connection, one thread at a time.
class ReceivedEvents {
public:
    // create: make the file and table as needed; otherwise open an existing file read-only.
    // nullptr (after a log line) on failure.
    static std::unique_ptr<ReceivedEvents> Open(const std::filesystem::path& file, bool create);
    ~ReceivedEvents();
    ReceivedEvents(const ReceivedEvents&) = delete;
    ReceivedEvents& operator=(const ReceivedEvents&) = delete;

    // All events or none, in one transaction; copies of stored uuids are skipped.
    bool Store(const std::vector<ReceivedEvent>& events);
    // The last count events (all when count is 0), oldest first. Throws std::runtime_error when
    // they cannot be read (a file that is not a receiver's), so that is not taken for no events.
    std::vector<ReceivedEvent> Tail(size_t count);

private:
    explicit ReceivedEvents(sqlite3* db) : _db(db) {}
    sqlite3* _db;
};

}  // namespace eng
