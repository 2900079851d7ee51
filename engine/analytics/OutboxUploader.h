#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace eng {

class Outbox;
struct OutboxRow;
class WebRequest;

// Posts the pending rows of every service to <serverUrl>/batch/, oldest first, in batches of up
// to 50, in the batch capture format of the PostHog product-analytics server:
// {"api_key", "batch": [{"event", "distinct_id", "properties", "timestamp", "uuid"}]}. The uuid is
// the row's event id, so a receiver drops the copies a lost answer makes us send again.
// A 2xx answer marks the batch sent. A network error, 408, 429 or 5xx keeps it and waits (the
// answer's Retry-After, else 1 s doubling to 60 s); another 4xx drops it with a log line, since
// sending it again cannot help. Sent and dropped rows are deleted once older than the retention
// window. Main thread only.
class OutboxUploader : public std::enable_shared_from_this<OutboxUploader> {
public:
    static constexpr int kBatchSize = 50;

    struct Config {
        std::filesystem::path file;
        std::string serverUrl;  // the server's base address
        std::string apiKey;
        std::string distinctId;  // the device id
        std::string appVersion;
        double retentionDays = 7;
    };
    // nullptr (after a log line) when the outbox cannot be opened.
    static std::shared_ptr<OutboxUploader> Create(Config config);
    ~OutboxUploader();

    // Call every frame with a steadily rising time in seconds; starts a post when one is due, and
    // clears out old delivered rows now and then.
    void Poll(double now);
    // On quit: waits for the post in flight, sends what is still pending in one last batch and
    // waits for its answer, all within waitSeconds. What gets no answer stays pending.
    void Finish(double waitSeconds);
    // Deletes delivered rows older than the retention window before now (local time).
    void Prune(DateTime now);

    bool inFlight() const { return _inFlight; }
    double retryDelay() const { return _backoff; }
    const std::string& url() const { return _url; }

private:
    OutboxUploader(Config config, std::unique_ptr<Outbox> outbox);
    void Send(const std::vector<OutboxRow>& rows);
    void OnAnswer(const WebRequest& request, const std::vector<int64_t>& seqs);
    void Retry(const WebRequest& request, long code);
    bool WaitForAnswer(double deadline);

    Config _config;
    std::string _url;
    std::unique_ptr<Outbox> _outbox;
    double _now = 0;
    double _nextAttempt = 0;
    double _nextPrune = 0;
    double _backoff;
    bool _inFlight = false;
    bool _failing = false;  // the last post is waiting to be tried again
};

}  // namespace eng
