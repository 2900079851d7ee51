#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

// A label. Lines break only at "\n"; markup is drawn as typed, whatever richText says.
class Text : public Graphic, public ILayoutElement {
public:
    std::string text;
    std::string font;  // a family name; "" is the default face
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool richText = true;  // read from templates; tags are never interpreted

    // In canvas units, as the current text measurer sees it.
    float preferredWidth() const;
    float preferredHeight() const;
    Vec2 PreferredSize() const override;

    static std::vector<std::string_view> SplitLines(std::string_view text);
};

}  // namespace eng
