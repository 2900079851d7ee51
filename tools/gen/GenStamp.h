#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace gen {

// What the last gen run made from which inputs, kept beside its output. A run whose inputs and
// generator hash the same, and whose files are all still there, has nothing to do.
struct GenStamp {
    std::string hash;
    std::vector<std::string> files;  // written files, relative to the output folder

    // SHA-1 over every file below src (relative names and bytes, in name order) and toolIdentity.
    static std::string HashInputs(const std::filesystem::path& src, const std::string& toolIdentity);
    static std::optional<GenStamp> Read(const std::filesystem::path& file);
    // Throws std::runtime_error naming the file.
    void Write(const std::filesystem::path& file) const;
    bool Complete(const std::filesystem::path& out) const;
};

}  // namespace gen
