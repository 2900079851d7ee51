#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// Serves a content tree on 127.0.0.1 for local trials, byte ranges included, as a static
// server would: paths map to files below the root and nothing outside it.
class ContentServer {
public:
    // port 0 takes any free port. Throws std::runtime_error when the root is not a folder or the
    // port cannot be bound.
    ContentServer(std::filesystem::path root, int port);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int port() const { return _port; }
    // Answers GET /geolocation with {"country": country}, as the country lookup endpoint does.
    void ServeGeolocation(const std::string& country);

private:
    std::unique_ptr<httplib::Server> _server;
    std::thread _thread;
    int _port = 0;
};
