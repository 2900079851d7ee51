#pragma once
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace eng {

// How big a line of text is drawn. The text backend installs the real one; until then (and in
// headless tests) a fixed-width stand-in answers, so layouts stay deterministic without fonts.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width and height in pixels of one line (no line breaks) at pixelSize; font "" is the default.
    virtual Vec2 MeasureLine(std::string_view line, const std::string& font, int pixelSize, bool bold) = 0;

    static TextMeasurer& Current();
    // Not owned; nullptr puts the stand-in back.
    static void Install(TextMeasurer* measurer);
    static bool IsInstalled(const TextMeasurer* measurer);
};

}  // namespace eng
