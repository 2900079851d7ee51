#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Outbox;
struct OutboxRow;
class WebRequest;

// Posts the pending rows of one service to a receiver, oldest first, in batches of up to 50 as
// JSON. A 2xx answer marks the batch sent; a network error or a 5xx keeps it and waits (1 s,
// doubling to 60 s) before trying again; another 4xx drops the batch with a log line, since
// sending it again cannot help. Main thread only.
class OutboxUploader : public std::enable_shared_from_this<OutboxUploader> {
public:
    static constexpr int kBatchSize = 50;

    struct Config {
        std::filesystem::path file;
        std::string url;
        std::string appId;
        std::string service;
    };
    // nullptr (after a log line) when the outbox cannot be opened.
    static std::shared_ptr<OutboxUploader> Create(Config config);
    ~OutboxUploader();

    // Call every frame with a steadily rising time in seconds; starts a post when one is due.
    void Poll(double now);
    bool inFlight() const { return _inFlight; }
    double retryDelay() const { return _backoff; }

private:
    OutboxUploader(Config config, std::unique_ptr<Outbox> outbox);
    void Send(const std::vector<OutboxRow>& rows);
    void OnAnswer(const WebRequest& request, const std::vector<int64_t>& seqs);

    Config _config;
    std::unique_ptr<Outbox> _outbox;
    double _now = 0;
    double _nextAttempt = 0;
    double _backoff;
    bool _inFlight = false;
};

}  // namespace eng
