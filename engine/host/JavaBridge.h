#pragma once
#include <functional>
#include <string>
#include <utility>

#include "engine/host/HostClass.h"
#include "engine/host/JavaObject.h"

namespace eng {

class Engine;
class GameObject;

// The game's way to its host, as it would call Java classes on a phone: static and instance
// calls by class and method name, and host-to-game messages for named objects. The host side is
// a registry of named classes (the desktop host registers stand-ins; an Android build would
// answer over JNI). A call the host cannot answer throws JavaException.
class JavaBridge {
public:
    // The engine's player class on the host, whose static field holds the running activity.
    static constexpr const char* kPlayerClass = "com.vormel.engine.VormelPlayer";
    static constexpr const char* kCurrentActivityField = "currentActivity";

    // Replaces a class registered under the same name. Thread-safe, like every call below.
    static void RegisterClass(HostClass hostClass);
    static void UnregisterClass(const std::string& name);

    template <class R = void, class... A>
    static R CallStatic(const std::string& className, const std::string& method, A&&... args) {
        return JavaCast<R>(InvokeStatic(className, method, JavaArgs{ToJavaValue(std::forward<A>(args))...}),
                           className + "." + method);
    }
    template <class R>
    static R GetStatic(const std::string& className, const std::string& field) {
        return JavaCast<R>(ReadStatic(className, field), className + "." + field);
    }
    template <class... A>
    static JavaObject New(const std::string& className, A&&... args) {
        return Construct(className, JavaArgs{ToJavaValue(std::forward<A>(args))...});
    }
    // The player's running activity; an empty handle while the host has none.
    static JavaObject CurrentActivity() { return GetStatic<JavaObject>(kPlayerClass, kCurrentActivityField); }

    static JavaValue InvokeStatic(const std::string& className, const std::string& method, const JavaArgs& args);
    static JavaValue ReadStatic(const std::string& className, const std::string& field);
    static JavaObject Construct(const std::string& className, const JavaArgs& args);

    // Host to game, from any thread: text for the operation `method` of the object named
    // objectName, delivered on the main thread in a later frame, in the order sent.
    static void SendToGame(std::string objectName, std::string method, std::string text);
    // Main thread. The handler receives the object's messages for `method` until it is removed
    // or owner is destroyed. Returns an id for RemoveReceiver.
    static int AddReceiver(GameObject* owner, std::string method, std::function<void(const std::string&)> handler);
    static void RemoveReceiver(int id);
    // Delivers what was queued before the call; each handler runs inside the failure boundary.
    static void DeliverMessages();
    // Delivers the messages in the engine's host-message phase. Returns the frame hook's id.
    static int Attach(Engine& engine);

    // Forgets every class, receiver and queued message.
    static void ResetForTests();
};

}  // namespace eng
