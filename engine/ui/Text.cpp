/*
 * Measures a label by laying its text out with the current TextMeasurer. PreferredSize takes the
 * widest line and the summed heights of an unwrapped layout; with Wrap it lays the text out again
 * through Lines, at the box's present width, for the height.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiLayout.h"

namespace eng {

std::vector<TextLine> Text::Lines(int pixelSize, float wrapWidth) const {
    TextLayout::Options options{.font = font, .pixelSize = pixelSize, .richText = richText, .wrapWidth = std::nullopt};
    if (horizontalOverflow == HorizontalWrapMode::Wrap) options.wrapWidth = wrapWidth;
    return TextLayout::Lay(text, options, TextMeasurer::Current());
}

Vec2 Text::PreferredSize() const {
    TextLayout::Options unwrapped{.font = font, .pixelSize = fontSize, .richText = richText, .wrapWidth = std::nullopt};
    Vec2 size;
    for (const TextLine& line : TextLayout::Lay(text, unwrapped, TextMeasurer::Current())) {
        size.x = std::max(size.x, line.width);
        size.y += line.height;
    }
    // Only the height is counted again. The width stays that of the unwrapped text, so it doesn't
    // shrink with the box.
    if (horizontalOverflow == HorizontalWrapMode::Wrap) {
        size.y = 0;
        for (const TextLine& line : Lines(fontSize, UiLayout::CanvasRect(gameObject()).width)) size.y += line.height;
    }
    return size;
}

float Text::preferredWidth() const { return PreferredSize().x; }

float Text::preferredHeight() const { return PreferredSize().y; }

}  // namespace eng
