#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

namespace eng {

// Message digests used for content hashes and stored file names.
struct Hash {
    static Bytes Sha1(std::span<const uint8_t> data);
    static Bytes Md5(std::span<const uint8_t> data);
    // 32 lower-case hexadecimal digits of the MD5 of the text's bytes.
    static std::string Md5Hex(std::string_view text);
    // Standard Base64 text of the SHA-1 digest (28 characters).
    static std::string Sha1Base64(std::span<const uint8_t> data);
    // Lower-case hexadecimal digits, two per byte.
    static std::string ToHex(std::span<const uint8_t> data);
};

}  // namespace eng
