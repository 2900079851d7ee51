#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/assets/FileFacts.h"

namespace eng {

enum class AssetLocation { Packaged, Remote };

struct CatalogueEntry {
    AssetKind kind = AssetKind::None;
    AssetLocation location = AssetLocation::Packaged;
    std::string file;            // the checked relative name; remote files are fetched under it
    std::filesystem::path path;  // where the file is read: the packaged folder, or the remote cache
    // What a remote file and a remote atlas's image must be; without them any file is taken.
    std::optional<FileFacts> facts;
    std::optional<FileFacts> imageFacts;
};

// One catalogue:
//   { "custom_version": "1.0.0",
//     "assets": { "LocalUI/Prefabs/Layers/MainLayer.prefab":
//                   { "file": "LocalUI/Prefabs/Layers/MainLayer.prefab.json", "kind": "template", "location":
//                   "packaged" },
//                 "Mod1/Audio/drum.ogg": { "file": "Mod1/drum.ogg", "kind": "audio", "location": "remote",
//                                          "size": 48213, "hash": "<Base64 SHA-1 of the file>" } } }
// kind is template, audio or atlas; location defaults to packaged. Packaged files are relative to
// packagedFolder, remote ones to the content-delivery address and cached under remoteCacheFolder.
// "size" and "hash" come together; a remote atlas gives its image's as "image": {"size", "hash"}.
// An entry with a bad name, kind, location, size or hash is logged and skipped; the rest still loads.
class CatalogueFile {
public:
    // Nullopt when the text is not a catalogue at all, with the reason in *error.
    static std::optional<CatalogueFile> Parse(const std::string& text, const std::string& source,
                                              const std::filesystem::path& packagedFolder,
                                              const std::filesystem::path& remoteCacheFolder, std::string* error);
    static std::optional<CatalogueFile> Load(const std::filesystem::path& file,
                                             const std::filesystem::path& packagedFolder,
                                             const std::filesystem::path& remoteCacheFolder, std::string* error);

    // Only a text member counts.
    const std::optional<std::string>& customVersion() const { return _customVersion; }
    const CatalogueEntry* Find(const std::string& address) const;
    const std::map<std::string, CatalogueEntry>& entries() const { return _entries; }

private:
    std::optional<std::string> _customVersion;
    std::map<std::string, CatalogueEntry> _entries;
};

}  // namespace eng
