#include "tools/content/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kWriteLimit = std::chrono::seconds(5);
// How long a closing connection still takes in what its client sends: closing on unread input
// resets the connection, which can lose the answer just written (a 413 before the whole body).
constexpr auto kLingerLimit = std::chrono::seconds(1);
constexpr auto kStopCheck = std::chrono::milliseconds(100);

// One thread a connection, so a connection waiting out its limits never queues another behind it.
class ConnectionThreads final : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override {
        std::unique_lock lock(_state->mutex);
        _state->changed.wait(lock, [this] { return _state->running < BoundedHttpServer::kMaxConnections; });
        ++_state->running;
        // The thread keeps the count alive: shutdown may return, and the queue go, as it ends.
        std::thread([state = _state, fn = std::move(fn)] {
            fn();
            std::lock_guard done(state->mutex);
            --state->running;
            state->changed.notify_all();
        }).detach();
    }
    void shutdown() override {
        std::unique_lock lock(_state->mutex);
        _state->changed.wait(lock, [this] { return _state->running == 0; });
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int running = 0;
    };
    std::shared_ptr<State> _state = std::make_shared<State>();
};

// A connection's socket whose reads end at the current request's deadline, or when the server stops.
class DeadlineStream final : public httplib::Stream {
public:
    DeadlineStream(socket_t sock, const std::atomic<socket_t>& listening) : _sock(sock), _listening(listening) {}

    // Waits for the next request to start; false when none comes within the idle limit.
    bool NextRequest() {
        if (_begin == _end && !Wait(POLLIN, Clock::now() + std::chrono::seconds(BoundedHttpServer::kIdleSeconds)))
            return false;
        _deadline = Clock::now() + std::chrono::seconds(BoundedHttpServer::kRequestSeconds);
        return true;
    }
    // Takes in what the client still sends, for a moment, before the socket closes.
    void Linger() {
        ::shutdown(_sock, SHUT_WR);
        const auto until = Clock::now() + kLingerLimit;
        std::array<char, 4096> discard{};
        while (Wait(POLLIN, until) && recv(_sock, discard.data(), discard.size(), 0) > 0) {}
    }

    // The request ran out of time: its answer, if any, is the last on this connection.
    bool expired() const { return _expired; }

    bool is_readable() const override { return _begin < _end || WaitForRequest(); }
    bool is_writable() const override { return Wait(POLLOUT, Clock::now() + kWriteLimit); }

    ssize_t read(char* ptr, size_t size) override {
        if (_begin == _end) {
            if (!WaitForRequest()) return -1;
            ssize_t got = 0;
            do got = recv(_sock, _buffer.data(), _buffer.size(), 0);
            while (got < 0 && errno == EINTR);
            if (got <= 0) return got;
            _begin = 0;
            _end = static_cast<size_t>(got);
        }
        const size_t n = std::min(size, _end - _begin);
        std::memcpy(ptr, _buffer.data() + _begin, n);
        _begin += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        return send(_sock, ptr, size, MSG_NOSIGNAL);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(getsockname, ip, port); }
    socket_t socket() const override { return _sock; }

private:
    bool WaitForRequest() const {
        if (Wait(POLLIN, _deadline)) return true;
        _expired = true;
        return false;
    }
    // Polls in short steps, so a stopping server does not wait out a slow client.
    bool Wait(short events, Clock::time_point until) const {
        pollfd fd{_sock, events, 0};
        for (auto now = Clock::now(); now < until && _listening != INVALID_SOCKET; now = Clock::now()) {
            const auto step = std::min<Clock::duration>(until - now, kStopCheck);
            const int ready =
                poll(&fd, 1, static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(step).count()));
            if (ready > 0) return true;
            if (ready < 0 && errno != EINTR) return false;
        }
        return false;
    }
    void Address(int (*query)(int, sockaddr*, socklen_t*), std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        std::array<char, INET6_ADDRSTRLEN> text{};
        ip.clear();
        port = 0;
        if (query(_sock, reinterpret_cast<sockaddr*>(&address), &length) != 0) return;
        if (address.ss_family == AF_INET) {
            const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
            inet_ntop(AF_INET, &v4.sin_addr, text.data(), text.size());
            port = ntohs(v4.sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
            inet_ntop(AF_INET6, &v6.sin6_addr, text.data(), text.size());
            port = ntohs(v6.sin6_port);
        }
        ip = text.data();
    }

    socket_t _sock;
    const std::atomic<socket_t>& _listening;
    Clock::time_point _deadline = Clock::now();
    std::array<char, 4096> _buffer{};
    size_t _begin = 0;
    size_t _end = 0;
    mutable bool _expired = false;
};

}  // namespace

BoundedHttpServer::BoundedHttpServer() {
    new_task_queue = [] { return new ConnectionThreads; };
}

int BoundedHttpServer::BindLoopback(int port) {
    const int bound = port == 0 ? bind_to_any_port("127.0.0.1") : (bind_to_port("127.0.0.1", port) ? port : -1);
    if (bound > 0) ::listen(svr_sock_, kMaxConnections);
    return bound;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    DeadlineStream stream(sock, svr_sock_);
    bool ok = false;
    for (size_t left = keep_alive_max_count_; left > 0 && svr_sock_ != INVALID_SOCKET && stream.NextRequest(); --left) {
        bool closed = false;
        ok = process_request(stream, left == 1, closed, nullptr);
        if (!ok || closed || stream.expired()) break;
    }
    stream.Linger();
    close(sock);
    return ok;
}
