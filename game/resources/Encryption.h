#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/crypto/Bytes.h"

// The symmetric cipher the table files are stored with, and its text forms.
class Encryption {
public:
    // AES-128-CBC with PKCS #7 padding; the key doubles as the initialisation vector.
    struct Cipher {
        std::array<uint8_t, 16> key{};
        std::array<uint8_t, 16> iv{};
    };

    // The key's UTF-8 bytes, cut or zero-filled to 16.
    static Cipher GetRijndaelManaged(std::string_view secretKey);

    static eng::Bytes Encrypt(std::span<const uint8_t> bytes, const Cipher& cipher);
    // Throws std::runtime_error when the data is not whole blocks or its padding is wrong.
    static eng::Bytes Decrypt(std::span<const uint8_t> bytes, const Cipher& cipher);
    static eng::Bytes Encrypt(std::span<const uint8_t> bytes, std::string_view key);
    static eng::Bytes Decrypt(std::span<const uint8_t> bytes, std::string_view key);

    // Base64 forms; `result` is not called by the two Encrypt forms.
    static std::string Encrypt(const std::string& plainText, std::string_view key,
                               const std::function<void(bool)>& result);
    static std::string Encrypt(std::span<const uint8_t> bytes, std::string_view key,
                               const std::function<void(bool)>& result);
    static std::string Decrypt(const std::string& encryptedText, std::string_view key,
                               const std::function<void(bool)>& result);

    static std::string EncryptNetworkMessage(const std::string& plainText, std::string_view key);
    static std::string DecryptNetworkMessage(const std::string& encryptedText, std::string_view key);

    // 32 upper-case hexadecimal digits.
    static std::string GetMD5Hash(const std::string& text);
    static std::string GetMD5Hash(std::span<const uint8_t> bytes);

    static std::string EncryptWithChecksum(const std::string& plainText, std::string_view key);
    static bool DecryptWithChecksum(const std::string& encryptedText, std::string_view key, std::string& result);

    // Ill-formed sequences become U+FFFD, so bad bytes never reach a parser as raw bytes.
    static std::string DecodeUtf8(std::span<const uint8_t> bytes);
};
