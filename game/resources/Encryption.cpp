/*
 * Turns text or bytes into AES ciphertext and back, with Base64 as the text form, and computes MD5
 * digests. The other overloads all end in the two that take a Cipher, which GetRijndaelManaged
 * builds from the key string. Going back, text passes through DecodeBase64, Decrypt and
 * DecodeUtf8. The byte layers report bad input by throwing; the text layers catch that, log it and
 * answer an empty string. No state is kept between calls, so they need no order.
 */
#include "game/resources/Encryption.h"

#include <stdexcept>

#include "engine/core/TextUtil.h"
#include "engine/crypto/Aes128Cbc.h"
#include "engine/crypto/Base64.h"
#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/text/Utf8.h"

namespace {

// The span points into the text without copying it, so the text has to outlive it.
std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Throws instead of returning an optional, so bad Base64 ends in the same catch block as a failed
// decryption.
eng::Bytes DecodeBase64(const std::string& text) {
    auto bytes = eng::Base64::Decode(text);
    if (!bytes) throw std::runtime_error("the input is not a valid Base64 text");
    return *std::move(bytes);
}

}  // namespace

Encryption::Cipher Encryption::GetRijndaelManaged(std::string_view secretKey) {
    Cipher cipher;
    // A 20-byte key loses its last 4 bytes; a 5-byte key is followed by 11 zeros, because the
    // Cipher arrays start zeroed.
    std::copy_n(secretKey.begin(), std::min<size_t>(secretKey.size(), 16), cipher.key.begin());
    cipher.iv = cipher.key;
    return cipher;
}

eng::Bytes Encryption::Encrypt(std::span<const uint8_t> bytes, const Cipher& cipher) {
    return eng::Aes128Cbc::Encrypt(bytes, cipher.key, cipher.iv);
}

eng::Bytes Encryption::Decrypt(std::span<const uint8_t> bytes, const Cipher& cipher) {
    auto plain = eng::Aes128Cbc::Decrypt(bytes, cipher.key, cipher.iv);
    if (!plain) throw std::runtime_error("the data is not a whole number of blocks or its padding is invalid");
    return *std::move(plain);
}

eng::Bytes Encryption::Encrypt(std::span<const uint8_t> bytes, std::string_view key) {
    return Encrypt(bytes, GetRijndaelManaged(key));
}

eng::Bytes Encryption::Decrypt(std::span<const uint8_t> bytes, std::string_view key) {
    return Decrypt(bytes, GetRijndaelManaged(key));
}

// The result callback is part of the callers' signature and never called: encrypting in memory
// cannot fail in a way a caller could act on.
std::string Encryption::Encrypt(const std::string& plainText, std::string_view key,
                                const std::function<void(bool)>& /*result*/) {
    return eng::Base64::Encode(Encrypt(AsBytes(plainText), key));
}

std::string Encryption::Encrypt(std::span<const uint8_t> bytes, std::string_view key,
                                const std::function<void(bool)>& /*result*/) {
    return eng::Base64::Encode(Encrypt(bytes, key));
}

std::string Encryption::Decrypt(const std::string& encryptedText, std::string_view key,
                                const std::function<void(bool)>& result) {
    try {
        eng::Bytes cipherBytes = DecodeBase64(encryptedText);
        if (result) result(true);
        return DecodeUtf8(Decrypt(cipherBytes, key));
    } catch (const std::exception& e) {
        eng::Log::Warning(std::string("Decode Exception: ") + e.what());
        if (result) result(false);
        // Encrypted empty text also decrypts to "", so the return value alone does not tell
        // failure from empty content.
        return "";
    }
}

std::string Encryption::EncryptNetworkMessage(const std::string& plainText, std::string_view key) {
    return eng::Base64::Encode(Encrypt(AsBytes(plainText), key));
}

std::string Encryption::DecryptNetworkMessage(const std::string& encryptedText, std::string_view key) {
    try {
        return DecodeUtf8(Decrypt(DecodeBase64(encryptedText), key));
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Decode Exception:") + e.what());
        return "";
    }
}

std::string Encryption::GetMD5Hash(const std::string& text) { return GetMD5Hash(AsBytes(text)); }

std::string Encryption::GetMD5Hash(std::span<const uint8_t> bytes) {
    // The upper case matters: DecryptWithChecksum compares digests as plain strings.
    return eng::Upper(eng::Hash::ToHex(eng::Hash::Md5(bytes)));
}

std::string Encryption::EncryptWithChecksum(const std::string& plainText, std::string_view key) {
    // The text "abc" is encrypted as "900150983CD24FB0D6963F7D28E17F72,abc".
    return Encrypt(GetMD5Hash(plainText) + "," + plainText, key, nullptr);
}

bool Encryption::DecryptWithChecksum(const std::string& encryptedText, std::string_view key, std::string& result) {
    std::string text = Decrypt(encryptedText, key, nullptr);
    // A hexadecimal digest has no comma, so the first one is the separator and later ones belong
    // to the text.
    size_t comma = text.find(',');
    // A failed Decrypt also lands here, since its empty answer has no comma.
    if (comma == std::string::npos) {
        result.clear();
        return false;
    }
    // Filled in before the comparison, so the result holds text even when the answer is false.
    result = text.substr(comma + 1);
    return GetMD5Hash(result) == text.substr(0, comma);
}

std::string Encryption::DecodeUtf8(std::span<const uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Valid text is returned unchanged; only other input takes the decode and encode round trip.
    if (eng::Utf8::IsValid(text)) return std::string(text);
    return eng::Utf8::Encode(eng::Utf8::Decode(text));
}
