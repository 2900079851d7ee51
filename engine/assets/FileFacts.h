#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace eng {

// What a remote file must be, as its catalogue entry publishes it: its size in bytes and the
// Base64 SHA-1 of its bytes. A download or a cached copy that differs is not the file.
struct FileFacts {
    uint64_t size = 0;
    std::string hash;

    // "" when the bytes are the file; otherwise how they differ, for the log.
    std::string Mismatch(std::span<const uint8_t> bytes) const;
    // Reads the file through; false when it cannot be read.
    bool Matches(const std::filesystem::path& file) const;
};

}  // namespace eng
