/*
 * Checks a lazily built singleton, including what happens when its constructor throws. The global
 * flag makes the constructor fail on demand, and the global counter records how often it was
 * entered.
 */
#include "game/core/Singleton.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

int g_builds = 0;
bool g_fail = false;

class Counter : public Singleton<Counter> {
public:
    int value = 0;

private:
    // The constructor is private, so the base needs friendship to build the instance.
    friend class Singleton<Counter>;
    Counter() {
        // Counted before the throw, so a failed attempt counts too.
        ++g_builds;
        if (g_fail) throw std::runtime_error("table text not loaded");
    }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Counter::ResetForTests();
        g_builds = 0;
        g_fail = false;
    }
    void TearDown() override { Counter::ResetForTests(); }
};

}  // namespace

TEST_F(SingletonTest, BuiltOnceOnFirstUse) {
    EXPECT_EQ(g_builds, 0);
    Counter::Instance().value = 4;
    EXPECT_EQ(Counter::Instance().value, 4);
    EXPECT_EQ(&Counter::Instance(), &Counter::Instance());
    EXPECT_EQ(g_builds, 1);
}

TEST_F(SingletonTest, FailedConstructionFailsEveryLaterUse) {
    g_fail = true;
    EXPECT_THROW(Counter::Instance(), std::runtime_error);
    g_fail = false;  // the cause is gone, the type stays failed
    EXPECT_THROW(Counter::Instance(), std::runtime_error);
    EXPECT_THROW(Counter::Instance(), std::runtime_error);
    // Later uses throw again without entering the constructor. A reset is what allows a new
    // attempt.
    EXPECT_EQ(g_builds, 1);

    Counter::ResetForTests();
    EXPECT_NO_THROW(Counter::Instance());
    EXPECT_EQ(g_builds, 2);
}
