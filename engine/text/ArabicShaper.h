#pragma once
#include <string>

namespace eng {

// Turns right-to-left text in logical order into what a left-to-right glyph renderer must
// draw: Arabic letters in their joined presentation forms, runs in display order, mirrored
// brackets. Each line is laid out on its own, so line breaks keep their top-to-bottom order.
class ArabicShaper {
public:
    static std::string Shape(std::string utf8);
};

}  // namespace eng
