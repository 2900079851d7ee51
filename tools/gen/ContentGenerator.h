#pragma once
#include <filesystem>
#include <string>

namespace gen {

struct GenOptions {
    std::filesystem::path src;  // content/: tables/, mods/, ui/, templates/
    std::filesystem::path out;  // gets StreamingAssets/aa/ and cdn/
    std::string toolIdentity;   // changes whenever the generator does, so its output is redone
    bool force = false;         // regenerate even when the stamp matches
};

struct GenReport {
    bool skipped = false;  // inputs unchanged, nothing written
    size_t files = 0;
    size_t catalogueEntries = 0;
    std::string catalogueVersion;
};

// `vormel-content gen`: the demo game's art, loops, templates and packaged catalogue, drawn and
// synthesised from the tables and recipes, byte for byte the same on every run.
class ContentGenerator {
public:
    // Bumped by hand when the output changes for a reason the tool identity cannot see.
    static constexpr const char* kVersion = "1";

    // Throws std::runtime_error naming the file or table at fault.
    static GenReport Run(const GenOptions& options);
};

}  // namespace gen
