/*
 * Checks what the game gets when it asks the Java side for install data and the country, and which
 * addresses the link calls open. The tests register Java classes with the bridge to choose who
 * answers: the desktop host, a hand-made player class or nobody. Results come back as return
 * values, captured log lines and the last URL the device opened. Bridge and settings are shared by
 * the whole process, so the fixture resets both around a test.
 */
#include "game/core/VormelGlobalFunc.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/device/Device.h"
#include "engine/files/Paths.h"
#include "engine/host/DesktopHost.h"
#include "engine/host/HostObject.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"

using namespace eng;

namespace {

class VormelGlobalFuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        JavaBridge::ResetForTests();
        // True, true and a filled referrer differ from the fallbacks false, false and empty text,
        // so an answer from the host can't be mistaken for a fallback.
        Settings::LoadFromString(R"(
[host]
first_install = true
organic = true
referrer = "utm_source=ads"
country = "VN"
[app]
package_id = "com.vormel.stage"
[links]
store = "https://store.example"
privacy = "https://vormel.example/privacy"
terms = "https://vormel.example/terms"
)");
        Paths::Init(dir.path(), dir.path(), dir.path());
    }
    void TearDown() override {
        JavaBridge::ResetForTests();
        Settings::Clear();
    }

    // A default-made JavaObject plays a null activity: the player class is found, but its current
    // activity is not.
    static void PlayerWithActivity(JavaObject activity) {
        HostClass player(JavaBridge::kPlayerClass);
        player.AddStaticField(JavaBridge::kCurrentActivityField, [activity]() -> JavaValue { return activity; });
        JavaBridge::RegisterClass(std::move(player));
    }

    testsupport::TempDir dir;
};

struct HostCase {
    const char* name;
    std::function<void()> setUp;
    bool firstInstall;
    bool organic;
    std::string referrer;
    std::vector<std::string> errorLines;
};

}  // namespace

TEST_F(VormelGlobalFuncTest, ActivityCallsAnswerOrFallBackWithTheirLogs) {
    const std::vector<HostCase> cases = {
        {"desktop host",
         [] { DesktopHost::Install(); },
         true,
         true,
         "utm_source=ads",
         {"获取到 MainActivity checkIsFirstInstall : True", "获取到 MainActivity getIsOrganic : True",
          "获取到 MainActivity getInstallReferrer : utm_source=ads"}},
        {"no activity",
         [] { PlayerWithActivity(JavaObject()); },
         false,
         false,
         "",
         {"未获取到 MainActivity", "未获取到 MainActivity", "未获取到 MainActivity"}},
        {"activity without the methods",
         [] { PlayerWithActivity(JavaObject(std::make_shared<HostObject>("test.Activity"))); },
         false,
         false,
         "",
         {"调用自定义方法失败：java.lang.NoSuchMethodError: no method 'checkIsFirstInstall' in class test.Activity",
          "调用自定义方法失败：java.lang.NoSuchMethodError: no method 'getIsOrganic' in class test.Activity",
          "调用自定义方法失败：java.lang.NoSuchMethodError: no method 'getInstallReferrer' in class test.Activity"}},
        {"no host at all", [] {}, false, false, "",
         std::vector<std::string>(
             3, std::string("调用自定义方法失败：java.lang.ClassNotFoundException: ") + JavaBridge::kPlayerClass)},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The bridge keeps classes between rounds; without this, "no host at all" would still find
        // the player class of the round before it.
        JavaBridge::ResetForTests();
        c.setUp();
        // Starts after setUp, so lines logged while registering classes stay out of the
        // comparison.
        LogCapture log;
        EXPECT_EQ(VormelGlobalFunc::GetFirstInstall(), c.firstInstall);
        EXPECT_EQ(VormelGlobalFunc::GetIsOrganic(), c.organic);
        EXPECT_EQ(VormelGlobalFunc::getInstallReferrer(), c.referrer);
        std::vector<std::string> errors;
        for (const auto& [kind, text] : log.lines())
            if (kind == LogKind::Error) errors.push_back(text);
        EXPECT_EQ(errors, c.errorLines);
    }
}

TEST_F(VormelGlobalFuncTest, CountryCodeComesFromTheLocaleOr00) {
    DesktopHost::Install();
    EXPECT_EQ(VormelGlobalFunc::GetCountryCode(), "VN");
    // An empty country is an answer and is passed on; "00" stands in when the locale object or its
    // class can't be had.
    Settings::Set("host.country", "");
    EXPECT_EQ(VormelGlobalFunc::GetCountryCode(), "");

    // Takes the place of the desktop host's class of the same name, with a getDefault that returns
    // an empty value.
    HostClass nullLocale("java.util.Locale");
    nullLocale.AddStaticMethod("getDefault", [](const JavaArgs&) -> JavaValue { return {}; });
    JavaBridge::RegisterClass(std::move(nullLocale));
    EXPECT_EQ(VormelGlobalFunc::GetCountryCode(), "00");
    JavaBridge::UnregisterClass("java.util.Locale");
    EXPECT_EQ(VormelGlobalFunc::GetCountryCode(), "00");
}

TEST_F(VormelGlobalFuncTest, LinksOpenTheConfiguredAddresses) {
    VormelGlobalFunc::RateUs();
    EXPECT_EQ(Device::lastOpenedURL(), "https://store.example/store/apps/details?id=com.vormel.stage");
    VormelGlobalFunc::Privacy();
    EXPECT_EQ(Device::lastOpenedURL(), "https://vormel.example/privacy");
    VormelGlobalFunc::TermOfService();
    EXPECT_EQ(Device::lastOpenedURL(), "https://vormel.example/terms");

    // With no store address RateUs opens nothing, so the last URL is still the one from
    // TermOfService.
    Settings::Set("links.store", "");
    VormelGlobalFunc::RateUs();
    EXPECT_EQ(Device::lastOpenedURL(), "https://vormel.example/terms");
}
