/*
 * Both functions walk a comma list piece by piece, taking the end of the text as a closing comma.
 */
#include "engine/core/TextUtil.h"

namespace eng {

std::vector<std::string> SplitList(std::string_view list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        out.emplace_back(list.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

bool ListHolds(std::string_view list, std::string_view item) {
    size_t start = 0;
    // With <=, "1," still tests the empty piece at start 2, and an empty list holds an empty item.
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        if (list.substr(start, comma - start) == item) return true;
        start = comma + 1;
    }
    return false;
}

}  // namespace eng
