#include "engine/files/SafePath.h"

#include <vector>

namespace eng {

namespace {

// Path elements without the empty one a trailing separator leaves.
std::vector<std::filesystem::path> Elements(const std::filesystem::path& path) {
    std::vector<std::filesystem::path> elements;
    for (const auto& element : path) {
        if (!element.empty()) elements.push_back(element);
    }
    return elements;
}

bool HasDotDot(const std::filesystem::path& path) {
    for (const auto& element : path) {
        if (element == "..") return true;
    }
    return false;
}

// True when inner has every element of outer as its prefix and at least one more.
bool StrictlyInside(const std::filesystem::path& outer, const std::filesystem::path& inner) {
    const auto outerElements = Elements(outer);
    const auto innerElements = Elements(inner);
    if (innerElements.size() <= outerElements.size()) return false;
    for (size_t i = 0; i < outerElements.size(); ++i) {
        if (outerElements[i] != innerElements[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> SafePath::Resolve(const std::filesystem::path& base, std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return std::nullopt;
    const std::filesystem::path relative{std::string(name)};
    if (relative.has_root_path() || HasDotDot(relative)) return std::nullopt;
    auto normalBase = base.lexically_normal();
    // "." normalises away once joined, so compare against the empty path instead.
    if (normalBase == ".") normalBase.clear();
    auto result = (normalBase / relative).lexically_normal();
    if (!StrictlyInside(normalBase, result)) return std::nullopt;
    return result;
}

}  // namespace eng
