#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace eng {

// Standard Base64 (RFC 4648 alphabet, "=" padding).
struct Base64 {
    static std::string Encode(std::span<const uint8_t> data);
    static std::string Encode(std::string_view text);
    // Whitespace between characters is skipped, as in line-wrapped text; anything else that is
    // not Base64, or a length that is not a multiple of four, gives nullopt.
    static std::optional<Bytes> Decode(std::string_view text);
};

}  // namespace eng
