/*
 * Adds size and Base64 SHA-1 hash to a catalogue's remote entries, read from the files in the CDN
 * folder. An atlas entry also gets these facts for its image.
 */
#include "tools/content/CatalogueFacts.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AtlasFile.h"
#include "engine/crypto/Hash.h"
#include "engine/files/SafePath.h"

namespace fs = std::filesystem;

namespace {

// The size and hash members of one file, named in errors as the entry's address.
nlohmann::json FactsOf(const fs::path& cdn, const std::string& file, const std::string& address) {
    // An unresolved path leaves the stream closed and so ends in the same error as a missing file.
    const auto path = eng::SafePath::Resolve(cdn, file);
    std::ifstream in;
    if (path) in.open(*path, std::ios::binary);
    if (!in.is_open()) throw std::runtime_error("catalogue entry " + address + ": no file " + (cdn / file).string());
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return {{"size", bytes.size()}, {"hash", eng::Hash::Sha1Base64(bytes)}};
}

}  // namespace

// Counts files, not entries: a remote atlas adds two. Entries are updated in place, so those done
// before an exception stay changed.
size_t CatalogueFacts::Add(nlohmann::json& catalogue, const fs::path& cdn) {
    size_t described = 0;
    if (!catalogue.contains("assets")) return described;
    for (auto& [address, entry] : catalogue["assets"].items()) {
        if (!entry.is_object() || entry.value("location", std::string()) != "remote") continue;
        const std::string file = entry.value("file", std::string());
        entry.update(FactsOf(cdn, file, address));
        ++described;
        if (entry.value("kind", std::string()) != "atlas") continue;
        // The game fetches the image the table names from beside the table.
        const auto image = eng::AtlasFile::ImageName(cdn / file);
        if (!image) throw std::runtime_error("catalogue entry " + address + ": its table names no image");
        // The image name is relative to its table: "ui/a.atlas.json" naming "a.png" gives
        // "ui/a.png".
        entry["image"] = FactsOf(cdn, (fs::path(file).parent_path() / *image).generic_string(), address);
        ++described;
    }
    return described;
}
