#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/TextLayout.h"

namespace eng {

enum class HorizontalWrapMode { Wrap, Overflow };

template <>
struct EnumNames<HorizontalWrapMode> {
    static constexpr std::array<std::string_view, 2> values{"Wrap", "Overflow"};
};

// A label. Lines break at "\n", and with Wrap also where the next word would leave the box.
// With richText, <b> and <color=#RRGGBB> markup styles the runs it encloses (see TextLayout).
class Text : public Graphic, public ILayoutElement {
public:
    std::string text;
    std::string font;  // a family name; "" is the default face
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Overflow;

    // In canvas units, as the current text measurer sees it: the width unwrapped, the height
    // of the lines as wrapped at the box's width.
    float preferredWidth() const;
    float preferredHeight() const;
    Vec2 PreferredSize() const override;

    // The lines at pixelSize, wrapped at wrapWidth when wrapping is on.
    std::vector<TextLine> Lines(int pixelSize, float wrapWidth) const;
};

}  // namespace eng
