#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/TextMeasurer.h"

namespace eng {

std::vector<std::string_view> Text::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

Vec2 Text::PreferredSize() const {
    Vec2 size;
    for (std::string_view line : SplitLines(text)) {
        const Vec2 l = TextMeasurer::Current().MeasureLine(line, font, fontSize);
        size.x = std::max(size.x, l.x);
        size.y += l.y;
    }
    return size;
}

float Text::preferredWidth() const { return PreferredSize().x; }

float Text::preferredHeight() const { return PreferredSize().y; }

}  // namespace eng
