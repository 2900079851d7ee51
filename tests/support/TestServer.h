#pragma once
#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/net/WebRequest.h"

namespace nettest {

// An in-process HTTP server on 127.0.0.1 with an ephemeral port; routes are added before Start.
class TestServer {
public:
    TestServer() = default;
    ~TestServer();
    httplib::Server& server() { return _server; }
    void Start();
    std::string Url(const std::string& path) const;

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
};

// Accepts connections into the kernel backlog and never answers them.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    std::string Url(const std::string& path) const;

private:
    int _socket = -1;
    int _port = 0;
};

// A loopback port that nothing listens on.
int ClosedPort();

// Polls the pump until the request is done, at most for five seconds.
bool WaitDone(const eng::WebRequest& request);

}  // namespace nettest
