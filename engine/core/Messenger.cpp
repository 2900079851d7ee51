/*
 * Keeps handlers in one list per name and delivers a message to a copy of that list, running each
 * handler under Guard::Run so that one which throws does not silence the rest. Undelayed sends are
 * delivered before Send returns. Delayed ones sit in _pending until Step finds them due, and their
 * receivers are looked up then, not at the time of the send.
 */
#include "engine/core/Messenger.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Time.h"

namespace eng {

int Messenger::Subscribe(const std::string& name, Handler handler) {
    const int id = _nextId++;
    _handlers[name].push_back({id, std::move(handler)});
    return id;
}

void Messenger::Unsubscribe(const std::string& name, int subscription) {
    auto it = _handlers.find(name);
    if (it == _handlers.end()) return;
    std::erase_if(it->second, [subscription](const Subscription& s) { return s.id == subscription; });
    if (it->second.empty()) _handlers.erase(it);
}

void Messenger::Send(const std::string& name) { Send(name, nullptr, {}, 0); }

void Messenger::Send(const std::string& name, const Object* sender, std::any value, float delay) {
    // The sender is kept as a handle, so a delayed message may outlive it.
    Message message{name, sender ? sender->handle() : Handle{}, std::move(value)};
    if (delay > 0) {
        _pending.push_back({Time::time() + delay, std::move(message)});
        return;
    }
    Deliver(message);
}

void Messenger::Deliver(const Message& message) {
    auto it = _handlers.find(message.name);
    if (it == _handlers.end() || it->second.empty()) {
        if (_unheard) Guard::Run("message", [&] { _unheard(message.name); });
        return;
    }
    // Handlers may subscribe or unsubscribe while being told; those subscribed now are told.
    const auto snapshot = it->second;
    for (auto& s : snapshot) Guard::Run("message handler", [&] { s.handler(message); });
}

void Messenger::Step(double now) {
    if (_pending.empty()) return;
    std::vector<Pending> due;
    // Messages due in the same step go out in send order, not by due time: sent with delays 0.5
    // and then 0.2, the 0.5 one is delivered first.
    auto split =
        std::stable_partition(_pending.begin(), _pending.end(), [now](const Pending& p) { return p.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(_pending.end()));
    // They leave _pending before delivery because a handler may send a delayed message and grow
    // the vector.
    _pending.erase(split, _pending.end());
    for (auto& p : due) Deliver(p.message);
}

}  // namespace eng
