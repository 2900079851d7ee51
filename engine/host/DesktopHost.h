#pragma once
#include <memory>

#include "engine/host/HostObject.h"

namespace eng {

// The desktop stand-ins for the phone host's classes: the player's running activity (install
// facts and the activity manager), the locale and the memory info. Their answers come from the
// [host] settings, read at each call, so a test or a person can play every branch.
class DesktopHost {
public:
    static constexpr const char* kActivityClass = "com.vormel.host.DesktopActivity";
    static constexpr const char* kLocaleClass = "java.util.Locale";
    static constexpr const char* kMemoryInfoClass = "android.app.ActivityManager$MemoryInfo";
    // Written in the persistent data folder by the first run there.
    static constexpr const char* kInstallMarker = "host_installed";

    // Registers the classes with JavaBridge. A run is the first install while the data folder
    // has no marker (and [host] first_install allows it); the marker is written here.
    static void Install();
    // The running activity, so other host pieces can add their methods to it.
    static std::shared_ptr<HostObject> Activity();
};

}  // namespace eng
