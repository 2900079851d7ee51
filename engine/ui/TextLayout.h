#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

class TextMeasurer;

// A piece of a line drawn in one style. A run without a colour takes the Text's own.
struct TextRun {
    std::string text;
    bool bold = false;
    std::optional<Color> color;
    Vec2 size;  // as measured, set by Lay
    bool operator==(const TextRun& o) const { return text == o.text && bold == o.bold && color == o.color; }
};

struct TextLine {
    std::vector<TextRun> runs;
    float width = 0;
    float height = 0;
};

// Turns a label's text into the lines it is drawn as: markup read into runs when asked for, and
// lines broken at spaces to fit a width (a word wider than the width is broken between letters).
// Right-to-left text comes shaped for display (ArabicShaper); it is broken in reading order and
// each line is put back in display order.
// Markup: <b>...</b> and <color=#RRGGBB>...</color> (or #RRGGBBAA), nested; anything else that
// looks like a tag is text.
class TextLayout {
public:
    struct Options {
        std::string font;
        int pixelSize = 14;
        bool richText = false;
        std::optional<float> wrapWidth;  // no wrapping without one
    };

    static std::vector<TextLine> Lay(std::string_view text, const Options& options, TextMeasurer& measurer);
    // The styled pieces of a text, line breaks kept inside them.
    static std::vector<TextRun> ParseMarkup(std::string_view text);
    // The text without its markup.
    static std::string Plain(std::string_view text);
};

}  // namespace eng
