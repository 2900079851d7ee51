/*
 * Converts between bytes and Base64 text with OpenSSL's block functions. Decoding first strips
 * whitespace and checks alphabet, padding and length, because the block decoder reports padding as
 * data bytes; the padding count taken in that pass then trims the decoded buffer.
 */
#include "engine/crypto/Base64.h"

#include <openssl/evp.h>

namespace eng {

namespace {

bool IsAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters without whitespace, or nullopt when padding is misplaced or a character is foreign.
std::optional<std::string> Compact(std::string_view text, size_t& padding) {
    std::string out;
    out.reserve(text.size());
    padding = 0;
    for (char c : text) {
        if (IsSpace(c)) continue;
        if (c == '=') {
            // Once one "=" is seen, only more "=" or whitespace may follow, so "QQ=A" is rejected
            // at the "A".
            ++padding;
        } else if (!IsAlphabet(c) || padding > 0) {
            return std::nullopt;
        }
        out.push_back(c);
    }
    if (padding > 2 || out.size() % 4 != 0) return std::nullopt;
    return out;
}

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> data) {
    // Four characters per started group of three bytes: 4 bytes give 4 * (6 / 3) = 8.
    // EVP_EncodeBlock also writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((data.size() + 2) / 3), '\0');
    if (data.empty()) return out;
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

std::string Base64::Encode(std::string_view text) {
    return Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<Bytes> Base64::Decode(std::string_view text) {
    size_t padding = 0;
    auto compact = Compact(text, padding);
    if (!compact) return std::nullopt;
    if (compact->empty()) return Bytes{};
    // For "QQ==" this reserves 3 bytes; the decoder reports 3, and taking off the padding of 2
    // leaves one.
    Bytes out(compact->size() / 4 * 3);
    int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(compact->data()),
                                  static_cast<int>(compact->size()));
    if (written < 0) return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(static_cast<size_t>(written) - padding);
    return out;
}

}  // namespace eng
