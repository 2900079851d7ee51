#pragma once
#include <string>
#include <string_view>

namespace eng {

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
struct Utf8 {
    static bool IsValid(std::string_view text);
    // Each ill-formed sequence becomes one U+FFFD, as most decoders do, so a bad byte never hides the text after it.
    static std::u32string Decode(std::string_view text);
    // Surrogates and values above U+10FFFF are written as U+FFFD.
    static std::string Encode(std::u32string_view text);
    // Drops one leading byte-order mark (EF BB BF).
    static std::string StripBom(std::string_view text);
};

}  // namespace eng
