#pragma once
#include <functional>
#include <vector>

#include "engine/core/Guard.h"

namespace eng {

// A list of callbacks a widget raises (button clicks, toggle changes); each runs guarded.
template <class... Args>
class Listeners {
public:
    void AddListener(std::function<void(Args...)> fn) { _fns.push_back(std::move(fn)); }
    void RemoveAllListeners() { _fns.clear(); }
    size_t count() const { return _fns.size(); }
    void Invoke(Args... args) const {
        const auto snapshot = _fns;
        for (auto& fn : snapshot) Guard::Run("listener", [&] { fn(args...); });
    }

private:
    std::vector<std::function<void(Args...)>> _fns;
};

}  // namespace eng
