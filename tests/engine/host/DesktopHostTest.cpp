/*
 * Checks the desktop answers to the Java calls the game makes through JavaBridge. Each test fills
 * the settings and points Paths at an empty temporary folder, then calls DesktopHost::Install and
 * asks the current activity, as game code would. Most answers are read from the settings, while
 * the first-install answer also depends on a marker file in the data folder. The bridge and
 * settings are global, so they are reset around each test.
 */
#include "engine/host/DesktopHost.h"

#include <gtest/gtest.h>

#include "engine/files/Paths.h"
#include "engine/host/JavaBridge.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace {

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::ResetForTests();
        Settings::LoadFromString(R"(
[host]
first_install = true
organic = false
referrer = "utm_source=demo"
country = "tr"
total_memory_mb = 3072
available_memory_mb = 199
)");
        // Has to come before Install, whose first-install answer depends on this folder.
        // GoogleTest builds a new fixture for each test, so no marker carries over.
        Paths::Init(dir.path(), dir.path(), dir.path());
    }
    void TearDown() override {
        JavaBridge::ResetForTests();
        Settings::Clear();
    }

    static bool FirstInstall() { return JavaBridge::CurrentActivity().Call<bool>("checkIsFirstInstall"); }

    testsupport::TempDir dir;
};

}  // namespace

TEST_F(DesktopHostTest, AnswersComeFromTheHostSettings) {
    DesktopHost::Install();
    JavaObject activity = JavaBridge::CurrentActivity();
    EXPECT_FALSE(activity.Call<bool>("getIsOrganic"));
    EXPECT_EQ(activity.Call<std::string>("getInstallReferrer"), "utm_source=demo");
    // The setting holds "tr"; the country is given in upper case.
    EXPECT_EQ(
        JavaBridge::CallStatic<JavaObject>(DesktopHost::kLocaleClass, "getDefault").Call<std::string>("getCountry"),
        "TR");

    JavaObject info = JavaBridge::New(DesktopHost::kMemoryInfoClass);
    activity.Call<JavaObject>("getSystemService", "activity").Call("getMemoryInfo", info);
    // Sizes are set in megabytes and reported in bytes: 3072 * 1048576 = 3221225472, which is too
    // large for a signed 32-bit integer.
    EXPECT_EQ(info.Get<int64_t>("totalMem"), int64_t{3072} * 1048576);
    EXPECT_EQ(info.Get<int64_t>("availMem"), int64_t{199} * 1048576);

    // Read at each call: a changed setting shows at once.
    Settings::Set("host.organic", true);
    EXPECT_TRUE(activity.Call<bool>("getIsOrganic"));

    // An unknown service gives an empty object, whereas a known method called without its argument
    // throws.
    EXPECT_FALSE(activity.Call<JavaObject>("getSystemService", "window"));
    EXPECT_THROW(activity.Call<JavaObject>("getSystemService", "activity").Call("getMemoryInfo"), JavaException);
}

TEST_F(DesktopHostTest, OnlyTheFirstRunInADataFolderIsTheFirstInstall) {
    DesktopHost::Install();
    EXPECT_TRUE(FirstInstall());
    EXPECT_TRUE(FirstInstall());  // for the whole run
    EXPECT_TRUE(std::filesystem::exists(dir / DesktopHost::kInstallMarker));

    // Installing again on the same folder plays the part of a second run, which finds the marker
    // left by the first.
    DesktopHost::Install();
    EXPECT_FALSE(FirstInstall());

    testsupport::TempDir fresh;
    Paths::Init(fresh.path(), fresh.path(), fresh.path());
    // In a fresh folder without a marker the setting alone is enough to turn the answer off.
    Settings::Set("host.first_install", false);
    DesktopHost::Install();
    EXPECT_FALSE(FirstInstall());
}

TEST_F(DesktopHostTest, OtherHostPiecesAddActivityMethods) {
    DesktopHost::Install();
    std::string group;
    // Methods can be added after Install, and the activity handed out by the bridge sees them.
    DesktopHost::Activity()->AddMethod("InitAdmob", [&](const JavaArgs& args) -> JavaValue {
        group = std::get<std::string>(args.at(0));
        return {};
    });
    JavaBridge::CurrentActivity().Call("InitAdmob", "B");
    EXPECT_EQ(group, "B");
}
