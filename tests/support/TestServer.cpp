/*
 * Provides local servers for network tests, one that answers and one that stays silent, and a wait
 * that drives the request pump. TestServer listens on its own thread, while WaitDone polls on the
 * caller's thread.
 */
#include "tests/support/TestServer.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include "engine/net/WebRequestPump.h"
#include "tests/support/LoopbackPort.h"

namespace nettest {

namespace {

constexpr auto kBound = std::chrono::seconds(5);

}  // namespace

TestServer::~TestServer() {
    // The thread sits in listen_after_bind until stop is called, so joining first would hang.
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

void TestServer::Start() {
    // Binding happens before the thread starts, so the port is known, and a failure can be thrown
    // to the caller.
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("test server cannot bind");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!_server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!_server.is_running()) throw std::runtime_error("test server did not start");
}

std::string TestServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

SilentServer::SilentServer() {
    _socket = socket(AF_INET, SOCK_STREAM, 0);
    _port = testsupport::BindLoopback(_socket);
    // The kernel completes connections by itself, so a client connects and then waits for an
    // answer; accept is not called.
    listen(_socket, 8);
}

SilentServer::~SilentServer() { close(_socket); }

std::string SilentServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

int ClosedPort() { return testsupport::FreeLoopbackPort(); }

// Completion depends on polling here, and false means the time ran out.
bool WaitDone(const eng::WebRequest& request) {
    auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!request.isDone() && std::chrono::steady_clock::now() < deadline) {
        eng::WebRequestPump::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more pass so completion callbacks have run.
    eng::WebRequestPump::Poll();
    return request.isDone();
}

}  // namespace nettest
