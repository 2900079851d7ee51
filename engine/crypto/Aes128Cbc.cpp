/*
 * Encryption and decryption share one helper that feeds the whole buffer through an OpenSSL cipher
 * context and trims the output to the bytes produced. Setup and update failures throw. A rejected
 * final block comes back as nullopt, which decryption hands to its caller and encryption turns
 * into an exception.
 */
#include "engine/crypto/Aes128Cbc.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace eng {

namespace {

constexpr size_t kBlock = 16;

struct CipherFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherPtr = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Runs one whole-buffer pass; returns nullopt when the final block is rejected (bad padding).
std::optional<Bytes> Run(bool encrypt, std::span<const uint8_t> in, std::span<const uint8_t, 16> key,
                         std::span<const uint8_t, 16> iv) {
    CipherPtr ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw std::runtime_error("cipher setup failed");
    // Encrypting adds 1 to 16 bytes of padding, so one spare block is enough: 5 bytes become 16,
    // and 16 become 32.
    Bytes out(in.size() + kBlock);
    int length = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &length, in.data(), static_cast<int>(in.size())) != 1)
        throw std::runtime_error("cipher update failed");
    int tail = 0;
    // The final call writes after what the update produced, and both lengths count towards the
    // result.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + length, &tail) != 1) return std::nullopt;
    out.resize(static_cast<size_t>(length + tail));
    return out;
}

}  // namespace

Bytes Aes128Cbc::Encrypt(std::span<const uint8_t> plain, std::span<const uint8_t, 16> key,
                         std::span<const uint8_t, 16> iv) {
    auto out = Run(true, plain, key, iv);
    if (!out) throw std::runtime_error("encryption failed");
    return *out;
}

std::optional<Bytes> Aes128Cbc::Decrypt(std::span<const uint8_t> cipher, std::span<const uint8_t, 16> key,
                                        std::span<const uint8_t, 16> iv) {
    // Padding fills at least one block even for empty plain text, so empty input cannot be valid
    // cipher text.
    if (cipher.empty() || cipher.size() % kBlock != 0) return std::nullopt;
    return Run(false, cipher, key, iv);
}

}  // namespace eng
