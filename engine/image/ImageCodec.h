#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "engine/gfx/Image.h"

namespace eng {

// PNG and JPEG in, PNG out. Other formats are refused even where the decoder knows them,
// so files from outside reach only the two decoders the content uses. Safe from any thread.
class ImageCodec {
public:
    // Null on failure, with the reason in *error (or in the log when error is null).
    static std::shared_ptr<Image> DecodeFile(const std::filesystem::path& file, std::string* error = nullptr);
    static std::shared_ptr<Image> DecodeMemory(std::span<const uint8_t> encoded, std::string* error = nullptr);
    // Writes through a temporary file, so a failed save never leaves half a PNG under the name.
    static bool SavePng(const Image& image, const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace eng
