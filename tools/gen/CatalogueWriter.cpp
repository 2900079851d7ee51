/*
 * Collects asset entries by address and writes them out as one JSON catalogue with a version
 * string. Add only fills memory; nothing reaches the disk until Write.
 */
#include "tools/gen/CatalogueWriter.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace gen {
namespace {

const char* KindName(CatalogueWriter::Kind kind) {
    switch (kind) {
        case CatalogueWriter::Kind::Template: return "template";
        case CatalogueWriter::Kind::Audio: return "audio";
        default: return "atlas";
    }
}

}  // namespace

void CatalogueWriter::Add(const std::string& address, const std::string& file, Kind kind, bool remote) {
    // Adding an address again replaces its earlier entry.
    _entries[address] = Entry{file, kind, remote};
}

void CatalogueWriter::Write(const std::filesystem::path& file, const std::string& version) const {
    // Starting from an explicit object makes an empty catalogue write {} rather than null.
    nlohmann::json assets = nlohmann::json::object();
    for (const auto& [address, e] : _entries)
        assets[address] = {
            {"file", e.file}, {"kind", KindName(e.kind)}, {"location", e.remote ? "remote" : "packaged"}};
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << nlohmann::json{{"custom_version", version}, {"assets", assets}}.dump(1) << "\n";
    // A stream that failed to open stays failed through the output, so this test covers that case
    // too.
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace gen
