/*
 * Computes SHA-1 and MD5 digests through OpenSSL, either in one call or, for SHA-1, over data fed
 * in pieces. The text forms are built on the raw digests, as hexadecimal or Base64. An OpenSSL
 * failure throws, so a digest that is returned is always complete.
 */
#include "engine/crypto/Hash.h"

#include <openssl/evp.h>

#include <stdexcept>

#include "engine/crypto/Base64.h"

namespace eng {

namespace {

Bytes Digest(const EVP_MD* md, std::span<const uint8_t> data) {
    // Sized for the longest digest OpenSSL has, then cut to the length reported: 20 bytes for
    // SHA-1, 16 for MD5.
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

Hash::Sha1Stream::Sha1Stream() : _context(EVP_MD_CTX_new()) {
    if (!_context || EVP_DigestInit_ex(_context.get(), EVP_sha1(), nullptr) != 1)
        throw std::runtime_error("digest failed");
}

void Hash::Sha1Stream::Update(std::span<const uint8_t> data) {
    if (EVP_DigestUpdate(_context.get(), data.data(), data.size()) != 1) throw std::runtime_error("digest failed");
    // Counted only after the update succeeded, so a throwing call leaves the size unchanged.
    _size += data.size();
}

// Finishes a copy, so the running context stays open for more data.
Bytes Hash::Sha1Stream::Digest() const {
    std::unique_ptr<EVP_MD_CTX, Free> copy(EVP_MD_CTX_new());
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), _context.get()) != 1 ||
        EVP_DigestFinal_ex(copy.get(), out.data(), &length) != 1)
        throw std::runtime_error("digest failed");
    out.resize(length);
    return out;
}

std::string Hash::Sha1Stream::DigestBase64() const { return Base64::Encode(Digest()); }

// Defined here because the header only forward-declares the context type and does not include
// OpenSSL.
void Hash::Sha1Stream::Free::operator()(evp_md_ctx_st* context) const { EVP_MD_CTX_free(context); }

std::string Hash::ToHex(std::span<const uint8_t> data) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(data.size() * 2);
    for (uint8_t b : data) {
        // High half first, so the byte 0x3f becomes "3f" and 0x05 keeps its leading zero.
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0f]);
    }
    return out;
}

}  // namespace eng
