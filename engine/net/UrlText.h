#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// URLs built from paths and names, percent-encoded by the transport's own URL parser, so a
// space, "#" or "%" in a folder or a file name reads that file and no other.
// Both throw std::runtime_error when curl cannot build the text.
struct UrlText {
    // The file:// URL of the absolute form of path.
    static std::string FileUrl(const std::filesystem::path& path);
    // A "/"-separated relative path with each segment percent-encoded, to stand inside a URL.
    static std::string EscapePath(std::string_view path);
};

}  // namespace eng
