#pragma once
#include <cstdint>
#include <optional>
#include <span>

#include "engine/crypto/Bytes.h"

namespace eng {

// AES-128 in CBC mode with PKCS #7 padding. Key and IV are exactly 16 bytes; callers pad short keys.
// Encrypt throws std::runtime_error when the cipher library fails.
struct Aes128Cbc {
    static Bytes Encrypt(std::span<const uint8_t> plain, std::span<const uint8_t, 16> key,
                         std::span<const uint8_t, 16> iv);
    // nullopt when the length is not a whole number of blocks or the padding is wrong.
    static std::optional<Bytes> Decrypt(std::span<const uint8_t> cipher, std::span<const uint8_t, 16> key,
                                        std::span<const uint8_t, 16> iv);
};

}  // namespace eng
