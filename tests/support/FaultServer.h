#pragma once
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/TestServer.h"

namespace nettest {

// Held shut by a server handler until the test opens it (or the bound runs out, so a failing test
// still ends).
class Gate {
public:
    void Open() {
        std::lock_guard lock(_mutex);
        _open = true;
        _changed.notify_all();
    }
    void Wait() {
        std::unique_lock lock(_mutex);
        _changed.wait_for(lock, std::chrono::seconds(20), [&] { return _open; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _open = false;
};

// A cpp-httplib server whose routes hold, drop or refuse answers on the test's cue.
class FaultServer {
public:
    explicit FaultServer(std::string body) : _body(std::move(body)) {
        auto& s = _server.server();
        s.Get("/file", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(_body, "application/octet-stream");
        });
        s.Get("/stall", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            firstByte.Wait();
            res.set_content(_body, "application/octet-stream");
        });
        // Headers once firstByte opens, 100 bytes, then the rest once rest opens.
        s.Get("/late", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            firstByte.Wait();
            res.set_content_provider(_body.size(), "application/octet-stream",
                                     [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (offset > 0) rest.Wait();
                                         size_t n = offset == 0 ? std::min<size_t>(100, length) : length;
                                         sink.write(_body.data() + offset, n);
                                         return true;
                                     });
        });
        // The first answer breaks off after 1000 bytes; later ones are served whole.
        s.Get("/drop", [this](const httplib::Request& req, httplib::Response& res) {
            bool first = Record(req) == 1;
            res.set_content_provider(_body.size(), "application/octet-stream",
                                     [this, first](size_t offset, size_t length, httplib::DataSink& sink) {
                                         if (first && offset >= 1000) return false;
                                         size_t n = first ? std::min<size_t>(1000 - offset, length) : length;
                                         sink.write(_body.data() + offset, n);
                                         return true;
                                     });
        });
        _server.Start();
    }
    // Blocked handlers must return before the server can stop.
    ~FaultServer() {
        firstByte.Open();
        rest.Open();
    }

    std::string Url(const std::string& path) const { return _server.Url(path); }
    int hits() const { return _hits; }
    std::vector<std::string> ranges() const {
        std::lock_guard lock(_mutex);
        return _ranges;
    }

    Gate firstByte;
    Gate rest;

private:
    int Record(const httplib::Request& req) {
        std::lock_guard lock(_mutex);
        _ranges.push_back(req.get_header_value("Range"));
        return ++_hits;
    }

    std::string _body;
    std::atomic<int> _hits{0};
    mutable std::mutex _mutex;
    std::vector<std::string> _ranges;
    nettest::TestServer _server;  // last: stopped before the state its handlers use goes
};

}  // namespace nettest
