#include "engine/analytics/DeviceIdentity.h"

#include <fmt/format.h>

#include <fstream>
#include <random>

#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"

namespace eng {

namespace {

std::string MachineId() {
    std::string id;
    std::ifstream("/etc/machine-id") >> id;
    return id;
}

std::string Compute() {
    const std::string machine = MachineId();
    if (machine.empty()) {
        Log::Warning("analytics: no machine id, using a device id for this run only");
        std::random_device random;
        return fmt::format("{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random());
    }
    // Hashed with the package id: the raw machine id never leaves the device, and apps cannot match ids.
    return Hash::Md5Hex(Settings::GetString("app.package_id") + ":" + machine);
}

}  // namespace

std::string DeviceIdentity::UniqueIdentifier() {
    static const std::string id = Compute();
    return id;
}

}  // namespace eng
