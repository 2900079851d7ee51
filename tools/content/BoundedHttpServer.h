#pragma once
#include <httplib.h>

// An HTTP server on which no client can hold the others up: every connection gets its own thread
// (up to kMaxConnections; more wait in the kernel's queue), a request must start within the idle
// limit and arrive whole within the request limit, however slowly its bytes trickle in.
class BoundedHttpServer : public httplib::Server {
public:
    static constexpr int kMaxConnections = 256;
    static constexpr int kIdleSeconds = 5;
    static constexpr int kRequestSeconds = 10;

    BoundedHttpServer();
    // Binds to 127.0.0.1 (port 0: a free one) and returns the port, or -1. Connections not yet
    // taken queue up to the connection bound, so a burst of them turns no other client away.
    int BindLoopback(int port);

private:
    bool process_and_close_socket(socket_t sock) override;
};
