/*
 * Turns one file into an Asset by passing it to the decoder for the requested kind. A null typed
 * pointer converts to an empty Asset, so the single check at the end of Read covers a failed
 * decode as well as a missing file.
 */
#include "engine/assets/AssetReader.h"

#include <nlohmann/json.hpp>

#include "engine/assets/AtlasFile.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateError.h"

namespace eng {

namespace {

// TemplateError text is handed on as it is, while a JSON error gets the file name put in front.
Asset ReadTemplate(const std::filesystem::path& file, std::string* error) {
    try {
        return Template::LoadFile(file);
    } catch (const TemplateError& e) {
        *error = e.what();
    } catch (const nlohmann::json::exception& e) {
        *error = file.string() + ": " + e.what();
    }
    return {};
}

}  // namespace

Asset AssetReader::Read(AssetKind kind, const std::filesystem::path& file, std::string* error) {
    std::string reason;
    Asset asset;
    std::error_code ec;
    // With ec passed, a failed status query counts as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        reason = file.string() + ": no such file";
    } else if (kind == AssetKind::Template) {
        asset = ReadTemplate(file, &reason);
    } else if (kind == AssetKind::Audio) {
        asset = AudioClip::LoadFile(file, kDefaultOutputRate, &reason);
    } else if (kind == AssetKind::Atlas) {
        asset = AtlasFile::Load(file, &reason);
    } else {
        reason = file.string() + ": no asset kind";
    }
    if (asset.empty() && error) *error = reason;
    return asset;
}

}  // namespace eng
