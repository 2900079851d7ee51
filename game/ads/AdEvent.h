#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The values a host notification carries, in the order the host gives them. revenueMicros is
// filled for a paid impression only.
struct AdEventArgs {
    std::string adType;
    double revenue = 0;
    int64_t revenueMicros = 0;
    std::string network;
    std::string unitId;
    std::string format;
    std::string placement;
    std::string error;
    std::string platform;
};

// One notification kind that handlers subscribe to and unsubscribe from.
class AdEvent {
public:
    using Handler = std::function<void(const AdEventArgs&)>;

    int Subscribe(Handler handler) {
        _handlers.emplace_back(++_nextId, std::move(handler));
        return _nextId;
    }
    void Unsubscribe(int id) {
        std::erase_if(_handlers, [id](const auto& h) { return h.first == id; });
    }
    bool empty() const { return _handlers.empty(); }
    void Clear() { _handlers.clear(); }
    // A copy, so a handler may unsubscribe while it runs.
    void Invoke(const AdEventArgs& args) const {
        const auto handlers = _handlers;
        for (const auto& [id, handler] : handlers) handler(args);
    }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _nextId = 0;
};
