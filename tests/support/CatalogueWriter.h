#pragma once
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"
#include "tools/gen/CatalogueWriter.h"

namespace testsupport {

// Builds a packaged catalogue (streaming/aa/catalog.json) with files for tests of code that
// loads by address.
class CatalogueWriter {
public:
    explicit CatalogueWriter(std::filesystem::path streaming) : _streaming(std::move(streaming)) {}

    // address without extension -> a template file with the given JSON.
    void AddTemplate(const std::string& address, const std::string& json) {
        _entries.Add(address + ".prefab", "t/" + Flat(address) + ".json", gen::CatalogueWriter::Kind::Template);
        WriteFile(_streaming / "aa" / "t" / (Flat(address) + ".json"), json);
    }
    // An entry whose file is missing: loading it fails.
    void AddBroken(const std::string& addressWithExtension, gen::CatalogueWriter::Kind kind) {
        _entries.Add(addressWithExtension, "missing/" + Flat(addressWithExtension), kind);
    }
    // An atlas table; its PNG must be written next to it by the caller (aa/a/<name>.png).
    void AddAtlas(const std::string& address, const std::string& tableJson) {
        _entries.Add(address + ".spriteatlas", "a/" + Flat(address) + ".json", gen::CatalogueWriter::Kind::Atlas);
        WriteFile(_streaming / "aa" / "a" / (Flat(address) + ".json"), tableJson);
    }
    // A sound; its file (relative to aa/) is written by the caller.
    void AddAudio(const std::string& addressWithExtension, const std::string& file) {
        _entries.Add(addressWithExtension, file, gen::CatalogueWriter::Kind::Audio);
    }
    // An entry fetched from the content server (setting content.cdn_url), file relative to it.
    void AddRemote(const std::string& addressWithExtension, const std::string& file, gen::CatalogueWriter::Kind kind) {
        _entries.Add(addressWithExtension, file, kind, true);
    }
    std::filesystem::path AtlasFolder() const { return _streaming / "aa" / "a"; }
    static std::string Flat(std::string s) {
        for (char& c : s)
            if (c == '/' || c == '.') c = '_';
        return s;
    }
    void Write(const std::string& version = "1.0.0") const {
        _entries.Write(_streaming / "aa" / "catalog.json", version);
    }

private:
    std::filesystem::path _streaming;
    gen::CatalogueWriter _entries;
};

}  // namespace testsupport
