#pragma once
#include <filesystem>

#include <nlohmann/json.hpp>

// Publishes with a catalogue what its remote files are: each remote entry gets the "size" and
// Base64 SHA-1 "hash" of its file in the content-delivery tree, a remote atlas also its image's
// under "image", so the game can tell a download or a cached copy that is not the file.
class CatalogueFacts {
public:
    // Returns how many files were described. Throws std::runtime_error naming an entry whose
    // file (or image) is not in cdn.
    static size_t Add(nlohmann::json& catalogue, const std::filesystem::path& cdn);
};
