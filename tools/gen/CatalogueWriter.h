#pragma once
#include <filesystem>
#include <map>
#include <string>

namespace gen {

// The packaged catalogue (StreamingAssets/aa/catalog.json): addresses with their file, kind
// and location. Files of packaged entries are relative to the aa folder; remote ones to the
// content-delivery base address, where gen writes them under cdn/.
class CatalogueWriter {
public:
    enum class Kind { Template, Audio, Atlas };

    // address as the game asks for it, with its extension (".prefab", ".ogg", ".spriteatlas").
    void Add(const std::string& address, const std::string& file, Kind kind, bool remote = false);
    size_t size() const { return _entries.size(); }

    // Throws std::runtime_error naming the file.
    void Write(const std::filesystem::path& file, const std::string& version) const;

private:
    struct Entry {
        std::string file;
        Kind kind;
        bool remote;
    };
    std::map<std::string, Entry> _entries;
};

}  // namespace gen
