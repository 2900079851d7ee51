#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

struct evp_md_ctx_st;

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

    // SHA-1 of data that arrives in pieces; the same digest as Sha1 over the pieces joined.
    // Throws std::runtime_error when the digest library fails.
    class Sha1Stream {
    public:
        Sha1Stream();
        void Update(std::span<const uint8_t> data);
        // The digest of everything given so far; the stream can go on afterwards.
        Bytes Digest() const;
        std::string DigestBase64() const;
        uint64_t size() const { return _size; }

    private:
        struct Free {
            void operator()(evp_md_ctx_st* context) const;
        };
        std::unique_ptr<evp_md_ctx_st, Free> _context;
        uint64_t _size = 0;
    };
};

}  // namespace eng
