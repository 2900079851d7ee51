/*
 * Keeps the measurer that text layout asks for sizes, with a fixed-width one to fall back on.
 * Current reads the installed pointer at each call, so the owner must install another or nullptr
 * before destroying its measurer.
 */
#include "engine/ui/TextMeasurer.h"

namespace eng {
namespace {

// Half the size per code point, one size high; bold is no wider.
class FixedWidthMeasurer : public TextMeasurer {
public:
    Vec2 MeasureLine(std::string_view line, const std::string&, int pixelSize, bool) override {
        // Skips UTF-8 continuation bytes: four characters at size 20 measure 40 by 20.
        int codePoints = 0;
        for (const char c : line)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++codePoints;
        const float size = static_cast<float>(pixelSize);
        return {0.5f * size * static_cast<float>(codePoints), size};
    }
};

FixedWidthMeasurer g_fixedWidth;
TextMeasurer* g_installed = nullptr;

}  // namespace

TextMeasurer& TextMeasurer::Current() { return g_installed ? *g_installed : g_fixedWidth; }

void TextMeasurer::Install(TextMeasurer* measurer) { g_installed = measurer; }

// Asking about nullptr gives false, even while the fallback is in use.
bool TextMeasurer::IsInstalled(const TextMeasurer* measurer) { return measurer && g_installed == measurer; }

}  // namespace eng
