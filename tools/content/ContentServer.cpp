/*
 * Runs a static HTTP server on the loopback address in a thread of its own. The constructor mounts
 * the root, binds the port and starts the thread, then waits until the server reports that it
 * runs, so a caller can connect as soon as it returns.
 */
#include "tools/content/ContentServer.h"

#include <httplib.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <stdexcept>

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr auto kStartBound = std::chrono::seconds(5);

}  // namespace

ContentServer::ContentServer(std::filesystem::path root, int port) : _server(std::make_unique<httplib::Server>()) {
    if (!std::filesystem::is_directory(root)) throw std::runtime_error("not a folder: " + root.string());
    // The mount refuses "..": a request cannot reach past the root.
    if (!_server->set_mount_point("/", root.string())) throw std::runtime_error("cannot serve " + root.string());
    _server->set_logger([](const httplib::Request& req, const httplib::Response& res) {
        std::cout << req.method << " " << req.path << " " << req.get_header_value("Range") << " -> " << res.status
                  << std::endl;
    });
    // Both ways of binding end in the real port or a value below 1, so one test covers them.
    // Binding before the thread starts lets a taken port throw to the caller.
    _port = port == 0 ? _server->bind_to_any_port(kHost) : (_server->bind_to_port(kHost, port) ? port : -1);
    if (_port <= 0) throw std::runtime_error("cannot listen on " + std::string(kHost) + ":" + std::to_string(port));
    _thread = std::thread([this] { _server->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    while (!_server->is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (_server->is_running()) return;
    _server->stop();
    _thread.join();
    throw std::runtime_error("content server did not start");
}

void ContentServer::ServeGeolocation(const std::string& country) {
    // Built once and copied into the handler, which outlives this call and its argument.
    const std::string body = nlohmann::json{{"country", country}}.dump();
    _server->Get("/geolocation", [body](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/json");
    });
}

ContentServer::~ContentServer() {
    _server->stop();
    if (_thread.joinable()) _thread.join();
}
