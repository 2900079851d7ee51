#include "engine/analytics/DeviceIdentity.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/crypto/Hash.h"
#include "engine/files/Paths.h"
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
        Log::Warning("analytics: no machine id, using a random device id");
        std::random_device random;
        return fmt::format("{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random());
    }
    // Hashed with the package id: the raw machine id never leaves the device, and apps cannot match ids.
    return Hash::Md5Hex(Settings::GetString("app.package_id") + ":" + machine);
}

bool IsIdentifier(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The first id this install computed is kept in its data folder: a later change of the settings
// (the package id) or of the machine must not make the same player look like a new one.
std::string Load() {
    const std::filesystem::path dir = Paths::persistentDataPath();
    if (dir.empty()) return Compute();
    const std::filesystem::path file = dir / "device_id";
    std::string stored;
    std::ifstream(file) >> stored;
    if (IsIdentifier(stored)) return stored;
    const std::string id = Compute();
    const std::filesystem::path temp = dir / "device_id.temp";
    std::error_code ec;
    if (std::ofstream out(temp, std::ios::trunc); !(out << id << '\n' && out.flush())) {
        Log::Warning("analytics: cannot keep the device id in " + file.string());
        return id;
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) Log::Warning("analytics: cannot keep the device id in " + file.string() + ": " + ec.message());
    return id;
}

}  // namespace

std::string DeviceIdentity::UniqueIdentifier() {
    static const std::string id = Load();
    return id;
}

}  // namespace eng
