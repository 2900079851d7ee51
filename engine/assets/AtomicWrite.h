#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace eng {

// Writes a file whole or not at all: a crash or a full disk never leaves half a file under the
// name that later loads trust. Creates missing parent folders.
bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error);

}  // namespace eng
