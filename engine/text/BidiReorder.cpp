/*
 * Decides with FriBidi whether a display line holds right-to-left text, and reorders a line within
 * a paragraph of a chosen direction. DirectionOf gives the direction that Reorder takes. Reorder
 * works on copies: it classifies the characters, computes embedding levels, mirrors, then permutes
 * the text and the index map together.
 */
#include "engine/text/BidiReorder.h"

#include <fribidi.h>

#include <numeric>

namespace eng {

std::optional<BidiReorder::Direction> BidiReorder::DirectionOf(std::u32string_view displayLine) {
    bool rightToLeft = false;
    for (const char32_t c : displayLine) rightToLeft = rightToLeft || FRIBIDI_IS_RTL(fribidi_get_bidi_type(c));
    if (!rightToLeft) return std::nullopt;
    for (auto it = displayLine.rbegin(); it != displayLine.rend(); ++it) {
        const FriBidiCharType type = fribidi_get_bidi_type(*it);
        if (FRIBIDI_IS_LETTER(type)) return FRIBIDI_IS_RTL(type) ? Direction::RightToLeft : Direction::LeftToRight;
    }
    // Reached when the right-to-left character found above was no letter, such as an embedding
    // control.
    return Direction::RightToLeft;
}

std::u32string BidiReorder::Reorder(std::u32string_view line, Direction direction, std::vector<size_t>* from) {
    const auto length = static_cast<FriBidiStrIndex>(line.size());
    std::vector<FriBidiChar> text(line.begin(), line.end());
    std::vector<FriBidiCharType> types(line.size());
    std::vector<FriBidiBracketType> brackets(line.size());
    std::vector<FriBidiLevel> levels(line.size());
    std::vector<FriBidiStrIndex> map(line.size());
    // fribidi_reorder_line permutes whatever the map holds, so it must start as 0, 1, 2 and so on;
    // two Hebrew letters in a right-to-left paragraph then give {1, 0}.
    std::iota(map.begin(), map.end(), 0);
    fribidi_get_bidi_types(text.data(), length, types.data());
    fribidi_get_bracket_types(text.data(), length, types.data(), brackets.data());
    FriBidiParType base = direction == Direction::RightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // Either call fails only when fribidi runs out of memory; the line then stays as it is.
    bool moved = length > 0 &&
                 fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &base, levels.data()) != 0;
    if (moved) {
        // Mirroring only: the letters have their joined forms already.
        fribidi_shape(FRIBIDI_FLAGS_DEFAULT, levels.data(), length, nullptr, text.data());
        moved = fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), length, 0, base, levels.data(), text.data(),
                                     map.data()) != 0;
    }
    if (!moved) {
        // Shaping may have mirrored brackets in text before the reordering failed, so the line is
        // copied again.
        text.assign(line.begin(), line.end());
        std::iota(map.begin(), map.end(), 0);
    }
    if (from) from->assign(map.begin(), map.end());
    return std::u32string(text.begin(), text.end());
}

}  // namespace eng
