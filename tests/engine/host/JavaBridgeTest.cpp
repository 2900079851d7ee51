/*
 * Checks how C++ code reaches named host classes, methods and fields through JavaBridge, using
 * host classes built in the test itself. SetUp clears the bridge's static registry and registers
 * test.Wrapper, whose Inst hands out one shared object; the tests then go through the bridge or
 * that object and check the converted answers. Failures are turned into text so that the exact
 * message can be compared. TearDown clears the registry again, so no test depends on classes left
 * behind by another.
 */
#include "engine/host/JavaBridge.h"

#include <gtest/gtest.h>

#include "engine/host/HostObject.h"

using namespace eng;

namespace {

// A wrapper class in the shape the ad host uses: a static "Inst" handing out one object.
class JavaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::ResetForTests();
        auto inst = std::make_shared<HostObject>("test.Wrapper");
        // The lambdas spell out JavaValue as their return type, so a bool, a number, a text or a
        // null all fit one handler signature.
        inst->AddMethod("isReady", [](const JavaArgs&) -> JavaValue { return true; })
            .AddMethod("count", [](const JavaArgs&) -> JavaValue { return int64_t{1} << 40; })
            .AddMethod("name", [](const JavaArgs&) -> JavaValue { return std::string("wrapper"); })
            .AddMethod("nothing", [](const JavaArgs&) -> JavaValue { return {}; })
            .AddMethod("echo", [this](const JavaArgs& args) -> JavaValue {
                // Keeps what arrived on the host side for the test to inspect. The lambda captures
                // the fixture, so it must not run after the test has ended.
                seen = args;
                return args.empty() ? JavaValue{} : args[0];
            });
        HostClass wrapper("test.Wrapper");
        // The lambda holds its own shared_ptr, so the object outlives SetUp and repeated Inst
        // calls give the same one.
        wrapper.AddStaticMethod("Inst", [inst](const JavaArgs&) -> JavaValue { return JavaObject(inst); })
            .AddStaticField("version", []() -> JavaValue { return int64_t{7}; })
            .SetConstructor([](const JavaArgs& args) {
                auto made = std::make_shared<HostObject>("test.Wrapper");
                // at(0) throws when there is no argument, so New on this class needs at least one.
                made->SetField("arg", args.at(0));
                return JavaObject(made);
            });
        JavaBridge::RegisterClass(std::move(wrapper));
    }
    void TearDown() override { JavaBridge::ResetForTests(); }

    JavaObject Inst() { return JavaBridge::CallStatic<JavaObject>("test.Wrapper", "Inst"); }

    JavaArgs seen;
};

// Returns the JavaException text, or "no failure" when the call returns normally, so a missing
// throw shows up as a string mismatch. Exceptions of another type pass through.
std::string FailureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const JavaException& e) {
        return e.what();
    }
    return "no failure";
}

}  // namespace

TEST_F(JavaBridgeTest, StaticAndInstanceCallsAnswerEachKind) {
    JavaObject inst = Inst();
    ASSERT_TRUE(inst);
    EXPECT_EQ(inst.className(), "test.Wrapper");
    EXPECT_TRUE(inst.Call<bool>("isReady"));
    // 2^40 does not fit in 32 bits, so a value narrowed to int on the way would fail here.
    EXPECT_EQ(inst.Call<int64_t>("count"), int64_t{1} << 40);
    EXPECT_EQ(inst.Call<std::string>("name"), "wrapper");
    EXPECT_EQ(JavaBridge::GetStatic<int64_t>("test.Wrapper", "version"), 7);
    EXPECT_EQ(JavaBridge::New("test.Wrapper", "A").Get<std::string>("arg"), "A");

    // A host null reads as an empty text or an empty handle.
    EXPECT_EQ(inst.Call<std::string>("nothing"), "");
    EXPECT_FALSE(inst.Call<JavaObject>("nothing"));
}

TEST_F(JavaBridgeTest, ArgumentsCrossAsHostValues) {
    JavaObject inst = Inst();
    inst.Call("echo", 3, "B", std::string("C"), true, 0.5, inst);
    ASSERT_EQ(seen.size(), 6u);
    // std::get throws if the variant holds another kind, so these lines check types too: the int 3
    // must arrive as int64_t, and the literal "B" as a string rather than a bool.
    EXPECT_EQ(std::get<int64_t>(seen[0]), 3);
    EXPECT_EQ(std::get<std::string>(seen[1]), "B");
    EXPECT_EQ(std::get<std::string>(seen[2]), "C");
    EXPECT_EQ(std::get<bool>(seen[3]), true);
    EXPECT_EQ(std::get<double>(seen[4]), 0.5);
    // Compares addresses: the handle must still refer to the same host object, not to a copy.
    EXPECT_EQ(&std::get<JavaObject>(seen[5]).host(), &inst.host());
}

TEST_F(JavaBridgeTest, CallsTheHostCannotAnswerThrowWithTheName) {
    JavaObject inst = Inst();
    EXPECT_EQ(FailureOf([] { JavaBridge::CallStatic<bool>("test.Missing", "Inst"); }),
              "java.lang.ClassNotFoundException: test.Missing");
    EXPECT_EQ(FailureOf([] { JavaBridge::CallStatic("test.Wrapper", "Other"); }),
              "java.lang.NoSuchMethodError: no static method 'Other' in class test.Wrapper");
    EXPECT_EQ(FailureOf([&] { inst.Call<bool>("isAvailableNative"); }),
              "java.lang.NoSuchMethodError: no method 'isAvailableNative' in class test.Wrapper");
    EXPECT_EQ(FailureOf([&] { inst.Get<int64_t>("totalMem"); }),
              "java.lang.NoSuchFieldError: no field 'totalMem' in class test.Wrapper");
    EXPECT_EQ(FailureOf([] { JavaBridge::GetStatic<JavaObject>("test.Wrapper", "currentActivity"); }),
              "java.lang.NoSuchFieldError: no static field 'currentActivity' in class test.Wrapper");
    // The method exists and runs here; what fails is turning its text into a bool. A null has no
    // number to stand for it either, so the next case throws as well.
    EXPECT_EQ(FailureOf([&] { inst.Call<bool>("name"); }), "name returned string, not bool");
    EXPECT_EQ(FailureOf([&] { inst.Call<int64_t>("nothing"); }), "nothing returned null, not long");
    EXPECT_EQ(FailureOf([] { JavaObject().Call<bool>("getIsOrganic"); }),
              "java.lang.NullPointerException: getIsOrganic on a null object");
}

TEST_F(JavaBridgeTest, RegisteringAgainReplacesAndUnregisteringForgets) {
    HostClass other("test.Wrapper");
    // The new Inst answers null, so an empty handle proves that the replacement is the one being
    // called.
    other.AddStaticMethod("Inst", [](const JavaArgs&) -> JavaValue { return {}; });
    JavaBridge::RegisterClass(std::move(other));
    EXPECT_FALSE(Inst());
    JavaBridge::UnregisterClass("test.Wrapper");
    EXPECT_THROW(Inst(), JavaException);
}

TEST_F(JavaBridgeTest, HostMethodsMayCallThroughTheBridge) {
    HostClass factory("test.Factory");
    // The handler enters the bridge again while the outer CallStatic is still running. A bridge
    // that held a plain lock during the handler would hang here.
    factory.AddStaticMethod("make", [](const JavaArgs&) -> JavaValue { return JavaBridge::New("test.Wrapper", 1); });
    JavaBridge::RegisterClass(std::move(factory));
    EXPECT_EQ(JavaBridge::CallStatic<JavaObject>("test.Factory", "make").Get<int64_t>("arg"), 1);
}
