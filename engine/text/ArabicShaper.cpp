/*
 * Reorders and joins text through FriBidi one line at a time, passing from UTF-8 to code points
 * and back.
 */
#include "engine/text/ArabicShaper.h"

#include <fribidi.h>

#include <vector>

namespace eng {
namespace {

std::string ShapeLine(const std::string& line) {
    if (line.empty()) return line;
    // Each code point takes at least one byte, so the byte count is room enough.
    std::vector<FriBidiChar> logical(line.size());
    const FriBidiStrIndex length = fribidi_charset_to_unicode(
        FRIBIDI_CHAR_SET_UTF8, line.data(), static_cast<FriBidiStrIndex>(line.size()), logical.data());
    std::vector<FriBidiChar> visual(length + 1);
    // Direction from the first strong letter: an Arabic line reads right to left, a Latin
    // fallback text stays as it is.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_log2vis(logical.data(), length, &direction, visual.data(), nullptr, nullptr, nullptr)) return line;
    // Room for four bytes per code point plus a terminator. Joined forms can outgrow the input:
    // U+0628 takes two bytes, its form U+FE8F three.
    std::string out(static_cast<size_t>(length) * 4 + 1, '\0');
    const FriBidiStrIndex bytes = fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual.data(), length, out.data());
    out.resize(bytes);
    return out;
}

}  // namespace

std::string ArabicShaper::Shape(std::string utf8) {
    std::string out;
    out.reserve(utf8.size());
    size_t start = 0;
    while (true) {
        const size_t end = utf8.find('\n', start);
        out += ShapeLine(utf8.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // Leaving only after the last piece is shaped keeps a trailing newline in the result.
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace eng
