/*
 * Looks up the wrapper object afresh for each call and invokes a method without arguments on it.
 * Standard exceptions are logged with the class and method name and go no further.
 */
#include "game/ads/HostAdCalls.h"

#include <exception>

#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"

namespace {

eng::JavaObject HostInstance(const std::string& className) {
    return eng::JavaBridge::CallStatic<eng::JavaObject>(className, "Inst");
}

}  // namespace

bool HostAdCalls::Query(const std::string& className, const std::string& method) {
    try {
        eng::JavaObject host = HostInstance(className);
        // A caller cannot tell a missing wrapper from a false answer, so both read as not ready.
        return host && host.Call<bool>(method);
    } catch (const std::exception& e) {
        eng::Log::Warning(className + "." + method + ": " + e.what());
        return false;
    }
}

void HostAdCalls::Command(const std::string& className, const std::string& method) {
    try {
        if (eng::JavaObject host = HostInstance(className)) host.Call<void>(method);
    } catch (const std::exception& e) {
        eng::Log::Warning(className + "." + method + ": " + e.what());
    }
}
