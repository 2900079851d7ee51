/*
 * Checks named messages: who receives a send, what happens when nobody listens, and how a delayed
 * send waits for engine ticks.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace eng;

TEST(MessengerTest, DeliversDuringTheSendToThoseSubscribedThen) {
    Engine engine;
    Messenger& m = engine.messenger();
    std::vector<std::string> got;
    int late = 0;
    int a = m.Subscribe("LanguagleChangeUI", [&](const Message& msg) {
        got.push_back("a:" + std::to_string(std::any_cast<int>(msg.value)));
        // Subscribes while the message is being delivered. The new listener must miss this send,
        // which is why late stays 0 below.
        m.Subscribe("LanguagleChangeUI", [&](const Message&) { ++late; });
    });
    m.Subscribe("LanguagleChangeUI", [&](const Message&) { got.push_back("b"); });
    m.Send("LanguagleChangeUI", nullptr, 0, 0);
    // No tick has run yet, so a send with zero delay is delivered before Send returns, in order of
    // subscription.
    EXPECT_EQ(got, (std::vector<std::string>{"a:0", "b"}));
    EXPECT_EQ(late, 0);
    m.Unsubscribe("LanguagleChangeUI", a);
    got.clear();
    m.Send("LanguagleChangeUI", nullptr, 1, 0);
    EXPECT_EQ(got, (std::vector<std::string>{"b"}));
}

TEST(MessengerTest, UnheardMessageIsReportedAndDelayedOnesArriveInTick) {
    Engine engine;
    Messenger& m = engine.messenger();
    std::string unheard;
    m.SetUnheardHandler([&](const std::string& name) { unheard = name; });
    m.Send("NativeClose");
    EXPECT_EQ(unheard, "NativeClose");

    GameObject* sender = GameObject::Create("sender");
    Handle from;
    m.Subscribe("later", [&](const Message& msg) { from = msg.sender; });
    m.Send("later", sender, {}, 0.15f);
    // After 0.1 of the 0.15 delay nothing has arrived; the second tick brings the total to 0.2 and
    // delivers.
    engine.Tick(0.1f);
    EXPECT_EQ(from, Handle{});
    engine.Tick(0.1f);
    EXPECT_EQ(from, sender->handle());
}
