/*
 * Connects the game and its host in both directions. Calls into the host look a class up in a
 * shared registry and run its member on the calling thread. Messages to the game are queued by
 * SendToGame, and DeliverMessages, run by the hook that Attach installs, empties the queue and
 * hands each text to a matching receiver. The mutex guards the registry and the queue; receivers
 * are added, searched and removed without it, so that work belongs on the main thread.
 */
#include "engine/host/JavaBridge.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/log/Log.h"

namespace eng {
namespace {

struct HostMessage {
    std::string objectName;
    std::string method;
    std::string text;
};

struct Receiver {
    int id;
    ObjectRef owner;
    std::string method;
    std::function<void(const std::string&)> handler;
};

struct State {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const HostClass>> classes;
    std::vector<HostMessage> queue;
    std::vector<Receiver> receivers;  // main thread only
    // ResetForTests leaves this counter alone, so an id from before a reset cannot remove a newer
    // receiver.
    int nextReceiverId = 1;
};

State& S() {
    // Built on first use, so it is ready even for a class registered during static initialisation.
    static State state;
    return state;
}

// Classes are called outside the lock: a host method may itself call through the bridge.
std::shared_ptr<const HostClass> FindClass(const std::string& name) {
    std::lock_guard lock(S().mutex);
    auto it = S().classes.find(name);
    if (it == S().classes.end()) throw JavaException("java.lang.ClassNotFoundException: " + name);
    // The shared pointer keeps the class alive through the call even if it is unregistered or
    // replaced meanwhile.
    return it->second;
}

const Receiver* FindReceiver(const HostMessage& message) {
    // The owner's name is compared as it is now, so renaming an object redirects its messages.
    // With several matches the earliest added wins. The returned pointer is good only until the
    // receivers change.
    for (const Receiver& r : S().receivers)
        if (GameObject* owner = r.owner.get(); owner && owner->name == message.objectName && r.method == message.method)
            return &r;
    return nullptr;
}

}  // namespace

void JavaBridge::RegisterClass(HostClass hostClass) {
    auto shared = std::make_shared<const HostClass>(std::move(hostClass));
    std::lock_guard lock(S().mutex);
    // The pointer moves only in the assignment itself, after shared->name() has supplied the key.
    S().classes[shared->name()] = std::move(shared);
}

void JavaBridge::UnregisterClass(const std::string& name) {
    std::lock_guard lock(S().mutex);
    S().classes.erase(name);
}

JavaValue JavaBridge::InvokeStatic(const std::string& className, const std::string& method, const JavaArgs& args) {
    return FindClass(className)->InvokeStatic(method, args);
}

JavaValue JavaBridge::ReadStatic(const std::string& className, const std::string& field) {
    return FindClass(className)->GetStatic(field);
}

JavaObject JavaBridge::Construct(const std::string& className, const JavaArgs& args) {
    return FindClass(className)->New(args);
}

void JavaBridge::SendToGame(std::string objectName, std::string method, std::string text) {
    std::lock_guard lock(S().mutex);
    S().queue.push_back({std::move(objectName), std::move(method), std::move(text)});
}

int JavaBridge::AddReceiver(GameObject* owner, std::string method, std::function<void(const std::string&)> handler) {
    const int id = S().nextReceiverId++;
    S().receivers.push_back({id, ObjectRef(owner), std::move(method), std::move(handler)});
    return id;
}

void JavaBridge::RemoveReceiver(int id) {
    // An id that was already removed or never issued changes nothing.
    std::erase_if(S().receivers, [id](const Receiver& r) { return r.id == id; });
}

void JavaBridge::DeliverMessages() {
    std::vector<HostMessage> due;
    {
        std::lock_guard lock(S().mutex);
        // Swapping the queue out frees the lock before handlers run, so a handler can call
        // SendToGame without deadlock; what it sends waits for the next DeliverMessages.
        due.swap(S().queue);
    }
    // Receivers whose owner has been destroyed are dropped here, so owners need not call
    // RemoveReceiver.
    std::erase_if(S().receivers, [](const Receiver& r) { return !r.owner; });
    for (const HostMessage& message : due) {
        // Looked up afresh for each message, so a receiver added or removed by one handler already
        // counts for the next message.
        const Receiver* receiver = FindReceiver(message);
        if (!receiver) {
            Log::Warning("host message for a missing receiver: " + message.objectName + "." + message.method);
            continue;
        }
        // A copy: the handler may add or remove receivers while it runs.
        auto handler = receiver->handler;
        Guard::Run("host message " + message.objectName + "." + message.method, [&] { handler(message.text); });
    }
}

int JavaBridge::Attach(Engine& engine) {
    return engine.AddFrameHook(FramePhase::HostMessages, [] { DeliverMessages(); });
}

void JavaBridge::ResetForTests() {
    std::lock_guard lock(S().mutex);
    S().classes.clear();
    S().queue.clear();
    S().receivers.clear();
}

}  // namespace eng
