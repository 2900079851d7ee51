/*
 * Turns catalogue JSON into entries that can be looked up by address. Load reads the whole file
 * and hands its text to Parse, which passes each member of "assets" to ReadEntry. There the kind,
 * location, file name and facts are checked one after another, and the first failure ends that
 * entry with a reason for the log. Text that is not a catalogue fails as a whole, while a bad
 * entry costs only itself.
 */
#include "engine/assets/CatalogueFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/files/SafePath.h"
#include "engine/log/Log.h"

namespace eng {

namespace {

using nlohmann::json;

// Names match exactly, case included: "Audio" is unknown. A missing or non-text kind arrives as ""
// and is refused the same way.
std::optional<AssetKind> KindNamed(const std::string& name) {
    if (name == "template") return AssetKind::Template;
    if (name == "audio") return AssetKind::Audio;
    if (name == "atlas") return AssetKind::Atlas;
    return std::nullopt;
}

std::optional<AssetLocation> LocationNamed(const std::string& name) {
    if (name == "packaged") return AssetLocation::Packaged;
    if (name == "remote") return AssetLocation::Remote;
    return std::nullopt;
}

// A missing member and one of another type both give "", so callers cannot tell them apart.
std::string TextMember(const json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// False when the object's "size" and "hash" are not a whole number of bytes and a text, given
// together; facts stays empty when neither is there.
bool ReadFacts(const json& object, std::optional<FileFacts>& facts) {
    const auto size = object.find("size");
    const auto hash = object.find("hash");
    if (size == object.end() && hash == object.end()) return true;
    // Absence is tested first because the later tests dereference both iterators. A negative or
    // fractional size, such as -1 or 12.0, is not an unsigned number and is refused.
    if (size == object.end() || hash == object.end() || !size->is_number_unsigned() || !hash->is_string() ||
        hash->get_ref<const std::string&>().empty())
        return false;
    facts = FileFacts{size->get<uint64_t>(), hash->get<std::string>()};
    return true;
}

// Stores the reason and gives the empty result, so ReadEntry can refuse an entry in one statement.
std::optional<CatalogueEntry> Skip(std::string& reason, std::string why) {
    reason = std::move(why);
    return std::nullopt;
}

// The entry, or the reason it is skipped.
std::optional<CatalogueEntry> ReadEntry(const json& value, const std::filesystem::path& packagedFolder,
                                        const std::filesystem::path& remoteCacheFolder, std::string& reason) {
    if (!value.is_object()) return Skip(reason, "not an object");
    CatalogueEntry entry;
    const auto kind = KindNamed(TextMember(value, "kind"));
    if (!kind) return Skip(reason, "unknown kind \"" + TextMember(value, "kind") + "\"");
    entry.kind = *kind;
    // The default is only for an absent member: "location": 5 becomes "" and is refused below.
    const std::string location = value.contains("location") ? TextMember(value, "location") : "packaged";
    const auto where = LocationNamed(location);
    if (!where) return Skip(reason, "unknown location \"" + location + "\"");
    entry.location = *where;
    entry.file = TextMember(value, "file");
    // Remote names are checked too, since they become paths under the cache folder.
    const auto& base = entry.location == AssetLocation::Packaged ? packagedFolder : remoteCacheFolder;
    const auto path = SafePath::Resolve(base, entry.file);
    if (!path) return Skip(reason, "file name \"" + entry.file + "\" is not allowed");
    entry.path = *path;
    if (!ReadFacts(value, entry.facts)) return Skip(reason, "size and hash must be a whole number and a text");
    const auto image = value.find("image");
    // ReadFacts accepts an object with neither member, so the last test is what refuses "image":
    // {}.
    if (image != value.end() && (!image->is_object() || !ReadFacts(*image, entry.imageFacts) || !entry.imageFacts))
        return Skip(reason, "image must give a size and a hash");
    return entry;
}

}  // namespace

std::optional<CatalogueFile> CatalogueFile::Parse(const std::string& text, const std::string& source,
                                                  const std::filesystem::path& packagedFolder,
                                                  const std::filesystem::path& remoteCacheFolder, std::string* error) {
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // takes the error path below.
    const json root = json::parse(text, nullptr, false);
    const auto assets = root.is_object() ? root.find("assets") : root.end();
    if (!root.is_object() || (assets != root.end() && !assets->is_object())) {
        if (error) *error = source + ": not a catalogue";
        return std::nullopt;
    }
    CatalogueFile catalogue;
    if (const auto version = root.find("custom_version"); version != root.end() && version->is_string())
        catalogue._customVersion = version->get<std::string>();
    // A catalogue without "assets" is valid: it has no entries but keeps its version.
    if (assets == root.end()) return catalogue;
    for (const auto& [address, value] : assets->items()) {
        std::string reason;
        // An empty address never reaches ReadEntry, so reason stays empty and the log line below
        // names the cause itself. Every refusal in ReadEntry sets a reason.
        auto entry = address.empty() ? std::nullopt : ReadEntry(value, packagedFolder, remoteCacheFolder, reason);
        if (entry) catalogue._entries.emplace(address, std::move(*entry));
        else Log::Error(source + ": asset \"" + address + "\" skipped: " + (reason.empty() ? "empty address" : reason));
    }
    return catalogue;
}

std::optional<CatalogueFile> CatalogueFile::Load(const std::filesystem::path& file,
                                                 const std::filesystem::path& packagedFolder,
                                                 const std::filesystem::path& remoteCacheFolder, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    // An empty file gives empty text, which Parse refuses.
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), packagedFolder, remoteCacheFolder, error);
}

// The pointer refers into this catalogue's map, so it must not outlive the catalogue.
const CatalogueEntry* CatalogueFile::Find(const std::string& address) const {
    const auto it = _entries.find(address);
    return it == _entries.end() ? nullptr : &it->second;
}

}  // namespace eng
