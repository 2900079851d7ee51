#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/Image.h"
#include "engine/ui/TextMeasurer.h"

namespace eng {

// Lines of text through SDL_ttf (HarfBuzz shaping) with faces found by fontconfig. A line is
// cut into runs by code point: the asked face where it has the glyph, else a CJK face, else an
// Arabic face. Arabic reaches it already joined and in display order, so runs go left to right.
// Bold takes the family's bold face, or thickens the regular one where there is none.
class SdlTextEngine : public TextMeasurer {
public:
    SdlTextEngine();
    ~SdlTextEngine() override;
    SdlTextEngine(const SdlTextEngine&) = delete;
    SdlTextEngine& operator=(const SdlTextEngine&) = delete;

    Vec2 MeasureLine(std::string_view line, const std::string& font, int pixelSize, bool bold) override;
    // The line in white with coverage in alpha, as big as MeasureLine says; null for an empty
    // line or when no face can be opened.
    std::shared_ptr<Image> RenderLine(std::string_view line, const std::string& font, int pixelSize, bool bold);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace eng
