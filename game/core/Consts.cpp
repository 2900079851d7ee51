/*
 * Derives the names under which versioned resource groups, stored files and audio are found.
 */
#include "game/core/Consts.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/crypto/Hash.h"
#include "engine/settings/Settings.h"

// The names are looked up by the enum's number, so both lists must keep the same order; a value
// beyond them throws std::out_of_range.
std::string_view Consts::LayerName(Layer layer) { return eng::EnumNames<Layer>::values.at(static_cast<size_t>(layer)); }

std::string Consts::EncryptionKey() { return eng::Settings::GetString("content.table_key"); }

std::string Consts::RES_VER() {
    // Version "1.2.3" becomes "_123".
    std::string version = eng::Settings::GetString("app.version");
    version.erase(std::remove(version.begin(), version.end(), '.'), version.end());
    return "_" + version;
}

std::string Consts::RES_GROUP_CONFIG() { return "vormel2_config" + RES_VER(); }

std::string Consts::FILE_VERSION() { return fmt::format("vormel2_allver{0}.ver.txt", RES_VER()); }

std::string Consts::GetBase64Name(std::string_view input) { return eng::Hash::Md5Hex(input); }

std::string Consts::GetAudioPath(int modId, std::string_view file) {
    // Both "kick" and "kick.mp3" of mod 3 give "Audio/Mod3/kick.mp3".
    if (file.ends_with(".mp3")) return fmt::format("{0}/Mod{1}/{2}", AudioPath, modId, file);
    return fmt::format("{0}/Mod{1}/{2}.mp3", AudioPath, modId, file);
}
