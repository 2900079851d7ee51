#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

// Builds a packaged catalogue (streaming/aa/catalog.json) with files for tests of code that
// loads by address.
class CatalogueWriter {
public:
    explicit CatalogueWriter(std::filesystem::path streaming) : _streaming(std::move(streaming)) {}

    // address without extension -> a template file with the given JSON.
    void AddTemplate(const std::string& address, const std::string& json) {
        Add(address + ".prefab", "t/" + Flat(address) + ".json", "template");
        WriteFile(_streaming / "aa" / "t" / (Flat(address) + ".json"), json);
    }
    // An entry whose file is missing: loading it fails.
    void AddBroken(const std::string& addressWithExtension, const std::string& kind) {
        Add(addressWithExtension, "missing/" + Flat(addressWithExtension), kind);
    }
    // An atlas table; its PNG must be written next to it by the caller (aa/a/<name>.png).
    void AddAtlas(const std::string& address, const std::string& tableJson) {
        Add(address + ".spriteatlas", "a/" + Flat(address) + ".json", "atlas");
        WriteFile(_streaming / "aa" / "a" / (Flat(address) + ".json"), tableJson);
    }
    // An entry fetched from the content server (setting content.cdn_url), file relative to it.
    void AddRemote(const std::string& addressWithExtension, const std::string& file, const std::string& kind) {
        _entries.push_back("\"" + addressWithExtension + "\":{\"file\":\"" + file + "\",\"kind\":\"" + kind +
                           "\",\"location\":\"remote\"}");
    }
    std::filesystem::path AtlasFolder() const { return _streaming / "aa" / "a"; }
    static std::string Flat(std::string s) {
        for (char& c : s)
            if (c == '/' || c == '.') c = '_';
        return s;
    }
    void Write(const std::string& version = "1.0.0") const {
        std::string json = "{\"custom_version\":\"" + version + "\",\"assets\":{";
        for (size_t i = 0; i < _entries.size(); ++i) json += (i ? "," : "") + _entries[i];
        WriteFile(_streaming / "aa" / "catalog.json", json + "}}");
    }

private:
    void Add(const std::string& address, const std::string& file, const std::string& kind) {
        _entries.push_back("\"" + address + "\":{\"file\":\"" + file + "\",\"kind\":\"" + kind + "\"}");
    }
    std::filesystem::path _streaming;
    std::vector<std::string> _entries;
};

}  // namespace testsupport
