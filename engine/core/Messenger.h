#pragma once
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace eng {

struct Message {
    std::string name;
    Handle sender;
    std::any value;
};

// Named messages between screens and services. A message with delay 0 reaches, during the send,
// every handler subscribed to its name at that moment; a delayed one is delivered inside Tick.
class Messenger {
public:
    using Handler = std::function<void(const Message&)>;

    int Subscribe(const std::string& name, Handler handler);
    void Unsubscribe(const std::string& name, int subscription);
    void Send(const std::string& name);
    void Send(const std::string& name, const Object* sender, std::any value, float delay);

    // Told the name of a message nobody heard (the game routes it to its own warning log).
    void SetUnheardHandler(std::function<void(const std::string&)> handler) { _unheard = std::move(handler); }
    // Delivers delayed messages whose time has come.
    void Step(double now);

private:
    void Deliver(const Message& message);

    struct Subscription {
        int id;
        Handler handler;
    };
    struct Pending {
        double due;
        Message message;
    };
    std::map<std::string, std::vector<Subscription>> _handlers;
    std::vector<Pending> _pending;
    std::function<void(const std::string&)> _unheard;
    int _nextId = 1;
};

}  // namespace eng
