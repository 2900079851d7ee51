/*
 * Checks how text messages sent with JavaBridge::SendToGame reach handlers registered for an
 * object and method name. Sending only queues the message; Engine::Tick delivers it, before the
 * components' Update and in sending order, so a host thread never runs game code. The fixture
 * attaches the bridge to its own engine and collects what arrives as "object.method:text". A
 * message without a matching receiver is logged and dropped.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

// Records, in its Update, how many messages had arrived by then.
class UpdateProbe : public Component {
public:
    // Keeps only a pointer, so the vector must outlive the component.
    explicit UpdateProbe(const std::vector<std::string>* got) : _got(got) {}
    void Update() override { seenInUpdate = _got->size(); }
    size_t seenInUpdate = 0;

private:
    const std::vector<std::string>* _got;
};

class HostMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::ResetForTests();
        JavaBridge::Attach(engine);
    }
    void TearDown() override { JavaBridge::ResetForTests(); }

    // Returns the receiver id, which RemoveReceiver needs. The handler reads the owner's name on
    // delivery, so it must not run after the owner is destroyed.
    int Receive(GameObject* owner, const std::string& method) {
        return JavaBridge::AddReceiver(owner, method, [this, owner, method](const std::string& text) {
            got.push_back(owner->name + "." + method + ":" + text);
        });
    }

    Engine engine;
    std::vector<std::string> got;
};

}  // namespace

TEST_F(HostMessageTest, MessagesFromAnotherThreadArriveInOrderBeforeUpdateAtTheNamedObject) {
    GameObject* callback = GameObject::Create("SdkCallback");
    GameObject* other = GameObject::Create("Other");
    Receive(callback, "OnMsgCallback");
    Receive(other, "OnMsgCallback");
    // Same object but another method: it must stay silent, which shows that both names take part
    // in the match.
    Receive(callback, "OnOther");
    auto* probe = GameObject::Create("probe")->AddComponent<UpdateProbe>(&got);
    engine.Tick(1.0f / 60);

    std::thread host([] {
        JavaBridge::SendToGame("SdkCallback", "OnMsgCallback", "{\"type\":1}");
        JavaBridge::SendToGame("Other", "OnMsgCallback", "x");
        JavaBridge::SendToGame("SdkCallback", "OnMsgCallback", "{\"type\":2}");
    });
    host.join();
    // The join guarantees that all three messages have been sent, so an empty list proves that
    // they wait for the tick.
    EXPECT_TRUE(got.empty());
    engine.Tick(1.0f / 60);

    EXPECT_EQ(got, (std::vector<std::string>{"SdkCallback.OnMsgCallback:{\"type\":1}", "Other.OnMsgCallback:x",
                                             "SdkCallback.OnMsgCallback:{\"type\":2}"}));
    // Had delivery come after Update, the probe would have counted 0 in this frame.
    EXPECT_EQ(probe->seenInUpdate, 3u);
}

TEST_F(HostMessageTest, GoneReceiversGetNothingAndAFailingHandlerStopsNoOther) {
    LogCapture log;
    GameObject* doomed = GameObject::Create("Doomed");
    GameObject* removed = GameObject::Create("Removed");
    GameObject* callback = GameObject::Create("SdkCallback");
    Receive(doomed, "OnMsgCallback");
    // Two ways for a receiver to go: this one is removed by its id, while the other disappears
    // with its destroyed owner.
    const int removedId = Receive(removed, "OnMsgCallback");
    JavaBridge::AddReceiver(callback, "Fail", [](const std::string&) { throw std::runtime_error("bad json"); });
    JavaBridge::AddReceiver(callback, "Echo", [](const std::string& text) {
        JavaBridge::SendToGame("SdkCallback", "OnMsgCallback", text + " again");
    });
    Receive(callback, "OnMsgCallback");
    DestroyImmediate(doomed);
    JavaBridge::RemoveReceiver(removedId);

    JavaBridge::SendToGame("Doomed", "OnMsgCallback", "1");
    JavaBridge::SendToGame("Removed", "OnMsgCallback", "2");
    // Sent ahead of "Echo", so the exception thrown here would also block that message if it were
    // not caught for each handler.
    JavaBridge::SendToGame("SdkCallback", "Fail", "3");
    JavaBridge::SendToGame("SdkCallback", "Echo", "4");
    engine.Tick(1.0f / 60);
    // Echo has run by now, but its reply is still queued. Delivering replies in the same tick
    // could keep a handler that answers itself going for ever.
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(log.Contains("host message for a missing receiver: Doomed.OnMsgCallback"));
    EXPECT_TRUE(log.Contains("host message for a missing receiver: Removed.OnMsgCallback"));
    EXPECT_TRUE(log.ContainsSubstring("bad json"));

    // A message sent while delivering waits for the next frame.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(got, (std::vector<std::string>{"SdkCallback.OnMsgCallback:4 again"}));
}
