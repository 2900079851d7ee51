/*
 * Answers on the desktop the Java calls the game makes through JavaBridge, using host objects
 * whose methods are lambdas. Install settles once whether this is a first run, builds the activity
 * and registers the classes that lead to it and to the locale and memory info. The lambdas read
 * the settings when called, so a changed setting shows in the next answer. For a memory query the
 * caller constructs a MemoryInfo, gets the manager from the activity's getSystemService and has it
 * fill that object.
 */
#include "engine/host/DesktopHost.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/TextUtil.h"
#include "engine/files/Paths.h"
#include "engine/host/HostClass.h"
#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"

namespace eng {
namespace {

constexpr int64_t kBytesPerMegabyte = 1048576;

// Null until Install runs. The player class's static field shares this same object, so a method
// added through Activity() is visible to the game too.
std::shared_ptr<HostObject> g_activity;

// True when no earlier run left the marker; leaves it for the next run.
bool TakeFirstRun() {
    const auto& dataDir = Paths::persistentDataPath();
    // Without a data folder there is nowhere to keep the marker, so the run counts as the first.
    if (dataDir.empty()) return true;
    const auto marker = dataDir / DesktopHost::kInstallMarker;
    std::error_code ec;
    if (std::filesystem::exists(marker, ec)) return false;
    std::filesystem::create_directories(dataDir, ec);
    std::ofstream(marker) << "installed\n";
    // A failed write raises no exception here, so the file itself is checked; without it the next
    // run counts as the first again.
    if (!std::filesystem::exists(marker, ec)) Log::Warning("desktop host: cannot write " + marker.string());
    return true;
}

std::string UpperCountry() { return Upper(Settings::GetString("host.country", "US")); }

// A setting in megabytes as bytes; sizes past what 64 bits hold stop at the largest whole megabyte.
int64_t SettingBytes(const std::string& key, int64_t defaultMegabytes) {
    // Limits in whole megabytes, applied before the multiplication because signed overflow is
    // undefined. The upper one is 8796093022207; the default of 4096 becomes 4294967296 bytes.
    constexpr int64_t kMost = std::numeric_limits<int64_t>::max() / kBytesPerMegabyte;
    constexpr int64_t kLeast = std::numeric_limits<int64_t>::min() / kBytesPerMegabyte;
    return std::clamp(Settings::GetInt(key, defaultMegabytes), kLeast, kMost) * kBytesPerMegabyte;
}

JavaObject MakeActivityManager() {
    auto manager = std::make_shared<HostObject>("android.app.ActivityManager");
    manager->AddMethod("getMemoryInfo", [](const JavaArgs& args) -> JavaValue {
        const JavaObject* info = args.empty() ? nullptr : std::get_if<JavaObject>(&args[0]);
        if (!info || !*info) throw JavaException("java.lang.NullPointerException: getMemoryInfo needs a MemoryInfo");
        // The handle shares its object with the caller, who reads the answer from these fields
        // after the call.
        info->host().SetField("totalMem", SettingBytes("host.total_memory_mb", 4096));
        info->host().SetField("availMem", SettingBytes("host.available_memory_mb", 2048));
        return {};
    });
    return JavaObject(manager);
}

std::shared_ptr<HostObject> MakeActivity(bool firstRun) {
    auto activity = std::make_shared<HostObject>(DesktopHost::kActivityClass);
    activity->AddMethod("checkIsFirstInstall", [firstRun](const JavaArgs&) -> JavaValue {
        // The setting can only turn a first install off; when the marker was found, the answer is
        // false whatever the setting says.
        return firstRun && Settings::GetBool("host.first_install", true);
    });
    activity->AddMethod("getIsOrganic",
                        [](const JavaArgs&) -> JavaValue { return Settings::GetBool("host.organic", true); });
    activity->AddMethod("getInstallReferrer",
                        [](const JavaArgs&) -> JavaValue { return Settings::GetString("host.referrer", ""); });
    // Like the phone, an unknown service name answers null.
    activity->AddMethod("getSystemService", [](const JavaArgs& args) -> JavaValue {
        const std::string* name = args.empty() ? nullptr : std::get_if<std::string>(&args[0]);
        if (name && *name == "activity") return MakeActivityManager();
        return {};
    });
    return activity;
}

HostClass LocaleClass() {
    auto locale = std::make_shared<HostObject>(DesktopHost::kLocaleClass);
    locale->AddMethod("getCountry", [](const JavaArgs&) -> JavaValue { return UpperCountry(); });
    HostClass localeClass(DesktopHost::kLocaleClass);
    localeClass.AddStaticMethod("getDefault", [locale](const JavaArgs&) -> JavaValue { return JavaObject(locale); });
    return localeClass;
}

HostClass MemoryInfoClass() {
    HostClass memoryInfo(DesktopHost::kMemoryInfoClass);
    memoryInfo.SetConstructor([](const JavaArgs&) {
        auto info = std::make_shared<HostObject>(DesktopHost::kMemoryInfoClass);
        // Set from the start because GetField throws for a field that was never set.
        info->SetField("totalMem", int64_t{0});
        info->SetField("availMem", int64_t{0});
        return JavaObject(info);
    });
    return memoryInfo;
}

HostClass PlayerClass(std::shared_ptr<HostObject> activity) {
    HostClass player(JavaBridge::kPlayerClass);
    player.AddStaticField(JavaBridge::kCurrentActivityField,
                          [activity]() -> JavaValue { return JavaObject(activity); });
    return player;
}

}  // namespace

void DesktopHost::Install() {
    // Once the marker is written here, a second Install on the same data folder builds an activity
    // that reports no first install.
    g_activity = MakeActivity(TakeFirstRun());
    JavaBridge::RegisterClass(PlayerClass(g_activity));
    JavaBridge::RegisterClass(LocaleClass());
    JavaBridge::RegisterClass(MemoryInfoClass());
}

std::shared_ptr<HostObject> DesktopHost::Activity() { return g_activity; }

}  // namespace eng
