#pragma once
#include <functional>
#include <utility>
#include <vector>

using LanguageChangeHandler = std::function<void()>;

// The subscribers told that the texts of the game language have been loaded. A handler may
// unsubscribe while they run; it is still called this time.
class LanguageChange {
public:
    // Returns the id for Remove.
    int Add(LanguageChangeHandler handler) {
        _handlers.emplace_back(_nextId, std::move(handler));
        return _nextId++;
    }
    void Remove(int id) {
        std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
    }
    bool empty() const { return _handlers.empty(); }
    void Invoke() const {
        const auto snapshot = _handlers;
        for (const auto& [id, handler] : snapshot) handler();
    }

private:
    std::vector<std::pair<int, LanguageChangeHandler>> _handlers;
    int _nextId = 1;
};
