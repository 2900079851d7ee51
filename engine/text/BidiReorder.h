#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Takes a line ArabicShaper made for display back to reading order, and a piece of it out again,
// so a text box can break it into lines the way it is read. Both ways are the same reordering,
// which undoes itself; letters keep the joined forms the shaper gave them.
class BidiReorder {
public:
    enum class Direction { LeftToRight, RightToLeft };

    // The direction of the paragraph a display line was made from, or none when the line has no
    // right-to-left letter and needs no reordering. The letter read first ends a right-to-left
    // display line, so the last strong letter tells; a line that reads as either way (Latin
    // leftmost, Arabic rightmost) is taken as right to left.
    static std::optional<Direction> DirectionOf(std::u32string_view displayLine);
    // The line reordered within a paragraph of that direction, mirrored brackets turned back;
    // from[i] is the index in line of the character now at i.
    static std::u32string Reorder(std::u32string_view line, Direction direction, std::vector<size_t>* from = nullptr);
};

}  // namespace eng
