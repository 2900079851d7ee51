#pragma once
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/analytics/AnalyticsProperties.h"
#include "engine/core/DateTime.h"

namespace eng {

class Outbox;

// Stores records in the outbox from a background thread, in the order enqueued, so the frame never
// waits for the disk. Each record gets a unique event id there, so a receiver can drop duplicates.
class OutboxWriter {
public:
    explicit OutboxWriter(std::filesystem::path file);
    // Stores what is still queued, then joins.
    ~OutboxWriter();
    OutboxWriter(const OutboxWriter&) = delete;
    OutboxWriter& operator=(const OutboxWriter&) = delete;

    // Stamps the record with the running engine's clock (the system clock without one) and queues
    // it. Main thread; never waits for the disk.
    void Record(const char* service, const char* kind, std::string name, std::optional<AnalyticsProperties> properties);
    // Blocks until every record enqueued before the call is stored (or reported lost).
    void Flush();
    const std::filesystem::path& file() const { return _file; }

private:
    // Service and kind are fixed texts of the services.
    struct Queued {
        const char* service;
        const char* kind;
        std::string name;
        std::optional<AnalyticsProperties> properties;
        DateTime time;
    };
    void Run();

    const std::filesystem::path _file;
    std::unique_ptr<Outbox> _outbox;  // used by the thread only once it runs
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _stored;
    std::vector<Queued> _queue;
    uint64_t _enqueued = 0;
    uint64_t _done = 0;
    bool _stopping = false;
    std::thread _thread;  // last: starts once everything above exists
};

}  // namespace eng
