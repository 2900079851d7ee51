/*
 * Reads and encrypts the table sources once, then writes the same stored bytes into the packaged
 * tree and the server tree, each with manifests carrying its own list version. Build fixes the
 * order: tables are read first, the server version is worked out before its tree is overwritten,
 * and the catalogue comes last because it is read from the finished packaged tree. The written
 * flag on the packaged tree tells the catalogue step whether that tree may be changed. Failures
 * are thrown as exceptions and end the build where they occur.
 */
#include "tools/content/ContentBuilder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/crypto/Hash.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/resources/Encryption.h"
#include "game/resources/ManifestText.h"
#include "tools/content/CatalogueFacts.h"
#include "tools/content/ContentManifest.h"
#include "tools/content/RecipeBeats.h"

namespace fs = std::filesystem;

namespace {

eng::Bytes ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates missing parent folders and replaces an existing file as a whole.
void WriteBytes(const fs::path& file, std::span<const uint8_t> bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Goes out as raw bytes without newline translation, so a hash taken from the string also fits the
// file.
void WriteText(const fs::path& file, const std::string& text) {
    WriteBytes(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string Hash(std::span<const uint8_t> bytes) { return eng::Hash::Sha1Base64(bytes); }

}  // namespace

// The key and all sources are checked before either tree is touched, so a missing key or an
// unreadable table leaves the earlier output as it was.
void ContentBuilder::Build() {
    if (Consts::EncryptionKey().empty()) throw std::runtime_error("no table key (content.table_key) in the settings");
    ReadTables();
    _packaged = {_options.out / "StreamingAssets", kPackagedVersion, false};
    // ServerVersion reads the version file that WriteTree(_server) replaces further down, so it
    // has to be called before that.
    _server = {_options.out / "server", ServerVersion(), false};
    // A bump without a packaged version file still writes the packaged tree. With one present and
    // the server at 3, the server goes to 4 and the packaged tree stays untouched.
    const bool keepPackaged = _options.bump && fs::exists(_packaged.root / Consts::FILE_VERSION());
    if (!keepPackaged) {
        WriteTree(_packaged);
        CopyExtras("StreamingAssets", _packaged.root);
        _packaged.written = true;
    }
    WriteTree(_server);
    CopyExtras("server", _server.root);
    _server.written = true;
    // Needs the packaged catalog.json, which CopyExtras puts in place.
    PublishCatalogue();
}

// The content-delivery copy of the packaged catalogue, where the boot looks for a newer one. A
// bumped build gives it a version of its own, so clients apply it. Both copies carry the sizes
// and hashes of the remote files; a shipped packaged tree is left as it is.
void ContentBuilder::PublishCatalogue() {
    const fs::path packaged = _options.out / "StreamingAssets" / "aa" / "catalog.json";
    if (!fs::exists(packaged)) return;
    auto catalogue = nlohmann::json::parse(ReadBytes(packaged));
    // Throws when a remote file is absent from cdn, which happens before either catalogue copy is
    // written.
    _remoteFiles = CatalogueFacts::Add(catalogue, _options.out / "cdn");
    // Saved before custom_version is changed below, so the suffix reaches the delivery copy only.
    if (_packaged.written) WriteText(packaged, catalogue.dump(1) + "\n");
    // With server version 4, "abc" becomes "abc-4"; a catalogue without the field gets "-4".
    if (_options.bump)
        catalogue["custom_version"] =
            catalogue.value("custom_version", std::string()) + "-" + std::to_string(_server.version);
    const std::string version = eng::Settings::GetString("app.version");
    const fs::path remote =
        _options.out / "cdn" / ("Vormel2_" + version) / "Android" / ("catalog_" + version + ".json");
    fs::create_directories(remote.parent_path());
    std::ofstream out(remote, std::ios::binary | std::ios::trunc);
    out << catalogue.dump(1);
    if (!out) throw std::runtime_error("cannot write " + remote.string());
}

void ContentBuilder::ReadTables() {
    const fs::path folder = _options.src / "tables";
    if (!fs::is_directory(folder)) throw std::runtime_error("no table folder " + folder.string());
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") sources.push_back(entry.path());
    // Directory iteration has no defined order; sorting keeps the manifest lines in the same order
    // from one build to the next.
    std::sort(sources.begin(), sources.end());
    _tables.clear();
    for (const auto& source : sources) {
        // The extension is part of the name that is encoded, so renaming a source in any way
        // changes its stored name.
        const std::string stored =
            std::string(Consts::ResTables) + "/" + Consts::GetBase64Name(source.filename().string());
        eng::Bytes text = ReadBytes(source);
        // Beats have to be filled in while the text is still plain, ahead of the encryption below.
        if (RecipeBeats::IsModList(source)) {
            const std::string filled = RecipeBeats::Fill(std::string(text.begin(), text.end()), _options.src / "mods");
            text.assign(filled.begin(), filled.end());
        }
        _tables.push_back({stored, Encryption::Encrypt(text, Consts::EncryptionKey())});
    }
}

// The server's list version only moves with --bump, so a rebuild without it never makes clients
// fetch the group list again.
int ContentBuilder::ServerVersion() const {
    // Used when there is no server tree yet or its version file has no lines: a first build gives
    // 1, or 2 with bump. A server at 5 stays at 5, or moves to 6.
    int version = kPackagedVersion;
    const fs::path current = _options.out / "server" / Consts::FILE_VERSION();
    if (fs::exists(current)) {
        const auto bytes = ReadBytes(current);
        const auto lines = ManifestText::Lines(std::string(bytes.begin(), bytes.end()));
        try {
            if (!lines.empty()) version = ManifestText::ParseAllVersionsHeader(lines.front());
        } catch (const ManifestError& e) {
            // Adds the file's path, which the parser's message cannot know.
            throw std::runtime_error(current.string() + ": " + e.what());
        }
    }
    return _options.bump ? version + 1 : version;
}

void ContentBuilder::WriteTree(const Tree& tree) const {
    const std::string tableGroup = Consts::RES_GROUP_CONFIG();
    // A table removed from the sources must not linger in the group folder.
    fs::remove_all(tree.root / tableGroup);
    std::vector<ContentManifest::Entry> files;
    for (const auto& table : _tables) {
        WriteBytes(tree.root / tableGroup / table.name, table.bytes);
        // Hash and size describe the encrypted bytes, since those are what the tree stores.
        files.push_back({table.name, Hash(table.bytes), static_cast<int>(table.bytes.size())});
    }
    std::vector<ContentManifest::Entry> groups;
    // The second group has no files but still gets its own list and a line in the version list.
    for (const auto& [group, list] : {std::pair{tableGroup, files}, std::pair{std::string(Consts::RES_GROUP_RES),
                                                                              std::vector<ContentManifest::Entry>{}}}) {
        const std::string text = ContentManifest::GroupText(tree.version, list);
        WriteText(tree.root / (group + ".ver.txt"), text);
        // Here the hash is that of the group's list text and the size is its file count. The list
        // text includes the tree version, so a new version changes the hash even when no table
        // did.
        groups.push_back(
            {group, Hash({reinterpret_cast<const uint8_t*>(text.data()), text.size()}), static_cast<int>(list.size())});
    }
    // Written last because it needs the hashes of the group lists.
    WriteText(tree.root / Consts::FILE_VERSION(), ContentManifest::AllVersionsText(tree.version, groups));
}

// Files other subsystems keep under content/<folder> (catalogues, country lists) ship unchanged.
void ContentBuilder::CopyExtras(const std::string& folder, const fs::path& to) const {
    // A missing source folder means there is nothing extra to ship and is not an error.
    const fs::path from = _options.src / folder;
    if (!fs::is_directory(from)) return;
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}
