#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

class BoundedHttpServer;

namespace eng {
class ReceivedEvents;
}

// A small analytics receiver on 127.0.0.1 speaking the PostHog batch capture API
// (POST /batch/ with {"api_key", "batch": [...]}) into an SQLite file (see ReceivedEvents), so a
// batch posted twice is stored once. A batch is stored whole before it is answered 200. A body
// longer than 20 MiB, also once inflated, is answered 413; JSON nested deeper than 64 levels 400.
class EventReceiver {
public:
    // Throws std::runtime_error when the file or the port cannot be used; port 0 picks a free one.
    EventReceiver(const std::filesystem::path& db, int port);
    ~EventReceiver();
    EventReceiver(const EventReceiver&) = delete;
    EventReceiver& operator=(const EventReceiver&) = delete;

    int port() const { return _port; }

    // Prints the stored events, one a line: seq, timestamp, event, distinct id, properties.
    // False (with a line on err) when the file holds no received events.
    static bool Print(const std::filesystem::path& db, size_t tail, std::ostream& out, std::ostream& err);

private:
    // The answer's status and body for one posted batch.
    std::pair<int, std::string> Store(const std::string& body);

    std::unique_ptr<eng::ReceivedEvents> _events;
    std::mutex _mutex;  // one writer at a time on _events
    std::unique_ptr<BoundedHttpServer> _server;
    std::thread _thread;
    int _port = 0;
};
