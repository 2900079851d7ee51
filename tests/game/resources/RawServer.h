/*
 * Runs a one-thread HTTP responder for tests that need full control over the reply bytes. The
 * constructor binds a free loopback port and starts the thread, which accepts a client, reads its
 * request head, records it, asks the Reply callback for the raw answer and sends it. The request
 * list is shared with the test under a mutex, and the stop flag is atomic. The callback runs on
 * the server thread, so whatever it captures must outlive the server and be fit for use from
 * there.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rawtest {

// A loopback HTTP server that answers each connection with bytes the test writes itself, so it
// can send what a well-behaved server library never would: a 200 to a ranged request, a wrong
// Content-Range, a broken chunked body. One connection at a time; each is closed after its reply.
class RawServer {
public:
    using Reply = std::function<std::string(const std::string& requestHead)>;

    explicit RawServer(Reply reply) : _reply(std::move(reply)) {
        _socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at 0, so the system picks a free one. A failed socket call is caught
        // here too, since bind refuses the descriptor -1.
        if (bind(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(_socket, 8) != 0)
            throw std::runtime_error("raw server cannot listen");
        socklen_t length = sizeof address;
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last, once the socket listens and the port is known.
        _thread = std::thread([this] { Serve(); });
    }
    // An idle thread sees the flag within one poll interval. The join must come before the close,
    // or Serve could still be using the descriptor.
    ~RawServer() {
        _stop = true;
        _thread.join();
        close(_socket);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    std::vector<std::string> requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    static constexpr int kPollMs = 20;
    static constexpr auto kReadBound = std::chrono::seconds(2);

    void Serve() {
        while (!_stop) {
            pollfd listening{_socket, POLLIN, 0};
            if (poll(&listening, 1, kPollMs) <= 0) continue;
            int client = accept(_socket, nullptr, nullptr);
            if (client < 0) continue;
            std::string head = ReadHead(client);
            {
                // Recorded before the reply goes out, so a test that has its answer also finds the
                // request. The lock is released before the callback runs, which may therefore call
                // requests().
                std::lock_guard lock(_mutex);
                _requests.push_back(head);
            }
            SendAll(client, _reply(head));
            shutdown(client, SHUT_WR);
            close(client);
        }
    }

    // Returns whatever has arrived once the blank line is seen, the peer closes or the time bound
    // passes, so a silent client cannot hold the thread. Searching the whole buffer finds a
    // terminator split across two reads.
    static std::string ReadHead(int client) {
        std::string head;
        auto deadline = std::chrono::steady_clock::now() + kReadBound;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd readable{client, POLLIN, 0};
            if (poll(&readable, 1, kPollMs) <= 0) continue;
            ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, static_cast<size_t>(got));
        }
        return head;
    }

    static void SendAll(int client, const std::string& data) {
        size_t sent = 0;
        while (sent < data.size()) {
            // A send may take just part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that hung up into an error return instead of a SIGPIPE that would end the test
            // process.
            ssize_t n = send(client, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<size_t>(n);
        }
    }

    Reply _reply;
    int _socket = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::vector<std::string> _requests;
    std::thread _thread;
};

}  // namespace rawtest
