#include "engine/crypto/Hash.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "engine/crypto/Base64.h"

namespace eng {

namespace {

Bytes Digest(const EVP_MD* md, std::span<const uint8_t> data) {
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1)
        throw std::runtime_error("digest failed");
    out.resize(length);
    return out;
}

}  // namespace

Bytes Hash::Sha1(std::span<const uint8_t> data) { return Digest(EVP_sha1(), data); }

Bytes Hash::Md5(std::span<const uint8_t> data) { return Digest(EVP_md5(), data); }

std::string Hash::Md5Hex(std::string_view text) {
    return ToHex(Md5({reinterpret_cast<const uint8_t*>(text.data()), text.size()}));
}

std::string Hash::Sha1Base64(std::span<const uint8_t> data) { return Base64::Encode(Sha1(data)); }

std::string Hash::ToHex(std::span<const uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0f]);
    }
    return out;
}

}  // namespace eng
