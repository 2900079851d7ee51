#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace eng {

// Names from outside (manifests, catalogues, messages) become paths only through here.
class SafePath {
public:
    // base / name, normalised, when name is a non-empty relative path without NUL or ".."
    // segments that names something strictly inside base; nullopt otherwise.
    // The check is lexical: links inside base are trusted.
    static std::optional<std::filesystem::path> Resolve(const std::filesystem::path& base, std::string_view name);
};

}  // namespace eng
