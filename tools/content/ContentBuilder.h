#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/crypto/Bytes.h"

// Turns the content sources into the trees the game reads: the packaged tree (StreamingAssets/,
// shipped with the app) and the server tree (server/, served as it is by any static server).
// Both carry the table group (each content/tables/*.txt encrypted with the table key under
// "Tables/" + the MD5 of its file name; the mod lists with each mod's beats, see RecipeBeats), the
// "resources" group and the manifests.
class ContentBuilder {
public:
    // The list version of a packaged tree; a server tree starts there.
    static constexpr int kPackagedVersion = 1;

    struct Options {
        std::filesystem::path src;
        std::filesystem::path out;
        // Publish to the server tree under a higher list version and leave an existing packaged
        // tree as it shipped, so a client built from it sees an update.
        bool bump = false;
    };

    struct Tree {
        std::filesystem::path root;
        int version = 0;
        bool written = false;
    };

    explicit ContentBuilder(Options options) : _options(std::move(options)) {}

    // Throws std::runtime_error when a source cannot be read or a file cannot be written.
    void Build();

    const Tree& packaged() const { return _packaged; }
    const Tree& server() const { return _server; }
    size_t tableCount() const { return _tables.size(); }
    // Remote files whose size and hash the catalogue now gives.
    size_t remoteFileCount() const { return _remoteFiles; }

private:
    struct StoredFile {
        std::string name;  // inside its group
        eng::Bytes bytes;
    };

    void ReadTables();
    void WriteTree(const Tree& tree) const;
    void CopyExtras(const std::string& folder, const std::filesystem::path& to) const;
    int ServerVersion() const;
    void PublishCatalogue();

    Options _options;
    std::vector<StoredFile> _tables;
    Tree _packaged;
    Tree _server;
    size_t _remoteFiles = 0;
};
