/*
 * Tests the memory check that flags a low-memory device and reports the result as a user property.
 * GetMemory asks Android's activity manager through the Java bridge, and a simulated desktop host
 * or a hand-made manager object answers here. The outcome shows in three places: the flag in
 * GameData, the property sent to the recording sink, and the log. All of these, and the handler
 * itself, are process-wide, so Reset puts them back before a test and again between the cases of a
 * loop.
 */
#include "game/core/VormelANRHandler.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostObject.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/core/GameData.h"
#include "game/core/IUserPropertySink.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace {

struct RecordingSink : IUserPropertySink {
    void UserSet(const std::string& name, int value) override { set.emplace_back(name, value); }
    // A text property is recorded as -1, so one sent by mistake cannot match the expected 0 or 1.
    void UserSet(const std::string& name, const std::string&) override { set.emplace_back(name, -1); }
    std::vector<std::pair<std::string, int>> set;
};

class VormelANRHandlerTest : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    // A new run: also called per case, each case with its own engine.
    void Reset() {
        GameData::ResetForTests();
        VormelANRHandler::ResetForTests();
        JavaBridge::ResetForTests();
        // With 2048 MB available the device is not low on memory unless a test changes the
        // setting.
        Settings::LoadFromString("[host]\ntotal_memory_mb = 3072\navailable_memory_mb = 2048\n");
        Paths::Init(dir.path(), dir.path(), dir.path());
        sink = std::make_shared<RecordingSink>();
        IUserPropertySink::SetCurrent(sink);
    }
    void TearDown() override {
        IUserPropertySink::SetCurrent(nullptr);
        VormelANRHandler::ResetForTests();
        JavaBridge::ResetForTests();
        Settings::Clear();
    }

    // The desktop host, with the activity manager answering exactly availBytes.
    static void HostWithAvailableBytes(int64_t availBytes) {
        // The host has to be installed first, since the activity changed below belongs to it.
        DesktopHost::Install();
        auto manager = std::make_shared<HostObject>("android.app.ActivityManager");
        manager->AddMethod("getMemoryInfo", [availBytes](const JavaArgs& args) -> JavaValue {
            // The caller passes in the object to be filled, as on Android, so the answer goes into
            // its fields and nothing is returned. The shift is done in 64 bits because 4 GiB does
            // not fit in 32.
            std::get<JavaObject>(args.at(0)).host().SetField("totalMem", int64_t{1} << 32);
            std::get<JavaObject>(args.at(0)).host().SetField("availMem", availBytes);
            return {};
        });
        // Replaces the service lookup on the activity. The requested name is ignored, so any
        // service resolves to this manager.
        DesktopHost::Activity()->AddMethod("getSystemService",
                                           [manager](const JavaArgs&) -> JavaValue { return JavaObject(manager); });
    }

    Engine engine;
    testsupport::TempDir dir;
    std::shared_ptr<RecordingSink> sink;
};

}  // namespace

// The limit is 200 * 1048576 = 209715200 bytes. One byte less is already low, and exactly that
// amount is not.
TEST_F(VormelANRHandlerTest, LessThan200MegabytesAvailableFlagsALowMemoryDevice) {
    struct Case {
        int64_t availBytes;
        bool low;
    };
    for (const Case c : {Case{199 * 1048576, true}, Case{209715199, true}, Case{209715200, false},
                         Case{int64_t{2048} * 1048576, false}}) {
        SCOPED_TRACE(c.availBytes);
        Reset();
        Engine run;
        HostWithAvailableBytes(c.availBytes);
        VormelANRHandler::Instance().GetMemory();
        EXPECT_EQ(GameData::IsANRService, c.low);
        EXPECT_EQ(sink->set, (std::vector<std::pair<std::string, int>>{{"user_rvbn_only", c.low ? 1 : 0}}));
    }
}

TEST_F(VormelANRHandlerTest, ReadsTheDesktopMemoryOncePerRun) {
    DesktopHost::Install();
    Settings::Set("host.available_memory_mb", 199);
    LogCapture log;
    VormelANRHandler& handler = VormelANRHandler::Instance();
    handler.GetMemory();
    EXPECT_TRUE(log.Contains("Android Total Memory: 3072 MB"));
    EXPECT_TRUE(log.Contains("Android Available Memory: 199 MB"));
    EXPECT_TRUE(GameData::IsANRService);
    EXPECT_TRUE(handler.isCheck);

    // The flag is cleared by hand, so a second reading of the 199 MB would set it again. The flag,
    // the empty log and the single recorded property together show that the second call did
    // nothing.
    GameData::IsANRService = false;
    log.Clear();
    handler.GetMemory();
    EXPECT_FALSE(GameData::IsANRService);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(sink->set.size(), 1u);
}

// Covers two points of failure: a host without a current activity, and no host at all, where the
// memory info class cannot be found. Either way the exception ends up in the log and does not
// reach the caller.
TEST_F(VormelANRHandlerTest, AFailingHostCallLogsAndKeepsTheFlag) {
    struct Case {
        const char* name;
        void (*setUp)();
        std::string error;
    };
    const Case cases[] = {
        {"no activity",
         [] {
             DesktopHost::Install();
             HostClass player(JavaBridge::kPlayerClass);
             // Registers a player class whose current activity is null, so the service lookup
             // fails on a null object.
             player.AddStaticField(JavaBridge::kCurrentActivityField, []() -> JavaValue { return {}; });
             JavaBridge::RegisterClass(std::move(player));
         },
         "Failed to get Android memory info: java.lang.NullPointerException: getSystemService on a null object"},
        {"no host", [] {},
         "Failed to get Android memory info: java.lang.ClassNotFoundException: android.app.ActivityManager$MemoryInfo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Engine run;
        c.setUp();
        // Set beforehand, so that a failure path which wrote false would be noticed.
        GameData::IsANRService = true;
        LogCapture log;
        VormelANRHandler::Instance().GetMemory();
        EXPECT_TRUE(log.Contains(c.error));
        EXPECT_TRUE(GameData::IsANRService);
        EXPECT_TRUE(sink->set.empty());
    }
}

TEST_F(VormelANRHandlerTest, WithoutAnalyticsThePropertyIsLogged) {
    IUserPropertySink::SetCurrent(nullptr);
    DesktopHost::Install();
    LogCapture log;
    VormelANRHandler::Instance().GetMemory();
    // With no sink the property goes to the log, and the default 2048 MB gives 0.
    EXPECT_TRUE(log.ContainsSubstring("user_rvbn_only = 0"));
}
