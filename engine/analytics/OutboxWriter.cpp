/*
 * Takes records from callers and appends them to the outbox on a thread of its own, so Record does
 * no file work. Record stamps the time and queues under _mutex; Run swaps out the whole queue,
 * builds the rows unlocked and appends them in one call. _enqueued and _done count records in and
 * out, which is how Flush knows when its share is through.
 */
#include "engine/analytics/OutboxWriter.h"

#include <fmt/format.h>

#include <random>

#include "engine/analytics/EventTime.h"
#include "engine/analytics/PropertiesJson.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/store/Outbox.h"

namespace eng {

namespace {

class EventIds {
public:
    EventIds() : _random((uint64_t(std::random_device{}()) << 32) ^ std::random_device{}()) {}
    // A random (version 4) UUID in its 32-digit form.
    std::string Next() {
        // Puts the version digit 4 in place 13 and the variant bits 10 on top of the low half, so
        // digit 17 is 8, 9, a or b.
        const uint64_t high = (_random() & ~uint64_t{0xF000}) | 0x4000;
        const uint64_t low = (_random() & ~(uint64_t{3} << 62)) | (uint64_t{2} << 62);
        return fmt::format("{:016x}{:016x}", high, low);
    }

private:
    std::mt19937_64 _random;
};

}  // namespace

// Opened here rather than on the thread, so a damaged file is replaced before anyone else reads it.
OutboxWriter::OutboxWriter(std::filesystem::path file)
    : _file(std::move(file)), _outbox(Outbox::Open(_file, true)), _thread([this] { Run(); }) {}

OutboxWriter::~OutboxWriter() {
    {
        std::lock_guard lock(_mutex);
        // Changed under the mutex, so Run cannot miss it between testing its condition and going
        // to sleep.
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void OutboxWriter::Record(const char* service, const char* kind, std::string name,
                          std::optional<AnalyticsProperties> properties) {
    Engine* engine = Engine::TryCurrent();
    // Read on the caller's side, so the row carries the time of the event and not that of the
    // write.
    const DateTime now = engine ? engine->clock().Now() : SystemClock().Now();
    {
        std::lock_guard lock(_mutex);
        _queue.push_back({service, kind, std::move(name), std::move(properties), now});
        ++_enqueued;
    }
    _wake.notify_one();
}

void OutboxWriter::Flush() {
    std::unique_lock lock(_mutex);
    // Fixed on entry: records queued later by others do not prolong the wait.
    const uint64_t target = _enqueued;
    _stored.wait(lock, [&] { return _done >= target; });
}

void OutboxWriter::Run() {
    EventIds ids;
    std::vector<Queued> batch;
    std::vector<OutboxRow> rows;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_queue.empty(); });
        // The queue can be empty here only when stopping, so whatever was queued before the
        // destructor is written first.
        if (_queue.empty()) return;
        // _queue takes over the emptied vector of the last round, and its capacity with it.
        batch.swap(_queue);
        lock.unlock();
        rows.clear();
        for (Queued& record : batch) {
            OutboxRow& row = rows.emplace_back();
            row.eventId = ids.Next();
            row.service = record.service;
            row.kind = record.kind;
            row.name = std::move(record.name);
            if (record.properties) row.properties = PropertiesToJson(*record.properties);
            row.time = EventTime::Stamp(record.time);
        }
        if (!_outbox || !_outbox->Append(rows))
            Log::Error(
                fmt::format("analytics: {} records lost, the outbox {} is not writable", rows.size(), _file.string()));
        const size_t count = batch.size();
        batch.clear();
        lock.lock();
        // Counts lost records as well; otherwise a failed append would leave Flush waiting
        // forever.
        _done += count;
        _stored.notify_all();
    }
}

}  // namespace eng
