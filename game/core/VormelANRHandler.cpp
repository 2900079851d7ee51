/*
 * Asks Android's activity manager for the memory figures, logs them in megabytes, raises the
 * low-memory flag if needed and reports the flag as a user property.
 */
#include "game/core/VormelANRHandler.h"

#include <cstdint>
#include <exception>

#include "engine/host/JavaBridge.h"
#include "engine/log/Log.h"
#include "game/core/GameData.h"
#include "game/core/IUserPropertySink.h"

namespace {

constexpr int64_t kBytesPerMegabyte = 1048576;
// Below 200 MB of available memory.
constexpr int64_t kLowMemoryBytes = 200 * kBytesPerMegabyte - 1;

}  // namespace

void VormelANRHandler::GetMemory() {
    if (isCheck) return;
    // Set before the host is asked, so a failed read is not tried again either.
    isCheck = true;
    try {
        eng::JavaObject info = eng::JavaBridge::New("android.app.ActivityManager$MemoryInfo");
        eng::JavaObject manager =
            eng::JavaBridge::CurrentActivity().Call<eng::JavaObject>("getSystemService", "activity");
        manager.Call("getMemoryInfo", info);
        const int64_t totalMem = info.Get<int64_t>("totalMem");
        const int64_t availMem = info.Get<int64_t>("availMem");
        eng::Log::Info("Android Total Memory: " + std::to_string(totalMem / kBytesPerMegabyte) + " MB");
        eng::Log::Info("Android Available Memory: " + std::to_string(availMem / kBytesPerMegabyte) + " MB");
        // The flag is only raised here, never lowered. The limit is 200 * 1048576 - 1 = 209715199
        // bytes, so exactly 209715200 available does not count as low.
        if (availMem <= kLowMemoryBytes) GameData::IsANRService = true;
        IUserPropertySink::Current().UserSet("user_rvbn_only", GameData::IsANRService ? 1 : 0);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Failed to get Android memory info: ") + e.what());
    }
}
