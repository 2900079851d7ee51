/*
 * Converts between UTF-8 and code points. Validation and decoding share DecodeOne, which consumes
 * at least one byte even on bad input, so their loops always advance; encoding goes through
 * Append.
 */
#include "engine/text/Utf8.h"

#include <cstdint>

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Step {
    size_t length;  // bytes consumed
    char32_t code;  // kReplacement when ill-formed
    // Needed besides code, since a well-formed U+FFFD in the text decodes to the same value as an
    // error.
    bool valid;
};

// Length and allowed range of the second byte for a lead byte (the well-formed sequences table).
bool LeadInfo(uint8_t lead, size_t& length, uint8_t& low, uint8_t& high) {
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 followed by a byte below A0 would be an overlong form of a value under U+0800; ED
        // followed by one above 9F would be a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Likewise F0 with a second byte below 90 is overlong, and F4 with one above 8F passes
        // U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return false;
    }
    return true;
}

Step DecodeOne(std::string_view text, size_t pos) {
    auto lead = static_cast<uint8_t>(text[pos]);
    if (lead < 0x80) return {1, lead, true};
    size_t length = 0;
    uint8_t low = 0, high = 0;
    if (!LeadInfo(lead, length, low, high)) return {1, kReplacement, false};
    // Keeps the lead's payload bits: the mask is 1F, 0F or 07 for lengths 2, 3 and 4. For E2 82
    // AC, code runs 2, 82, 20AC in hex.
    char32_t code = lead & (0xFF >> (length + 1));
    for (size_t i = 1; i < length; ++i) {
        if (pos + i >= text.size()) return {i, kReplacement, false};
        auto b = static_cast<uint8_t>(text[pos + i]);
        // The offending byte isn't consumed, as it may start the next character: E2 82 41 gives
        // one U+FFFD, then 'A'.
        if (b < low || b > high) return {i, kReplacement, false};
        code = (code << 6) | (b & 0x3F);
        // The narrowed range applies to the second byte only.
        low = 0x80;
        high = 0xBF;
    }
    return {length, code, true};
}

void Append(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacement;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

bool Utf8::IsValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        Step step = DecodeOne(text, pos);
        if (!step.valid) return false;
        pos += step.length;
    }
    return true;
}

std::u32string Utf8::Decode(std::string_view text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        Step step = DecodeOne(text, pos);
        out.push_back(step.code);
        pos += step.length;
    }
    return out;
}

std::string Utf8::Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) Append(out, c);
    return out;
}

std::string Utf8::StripBom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return std::string(text);
}

}  // namespace eng
