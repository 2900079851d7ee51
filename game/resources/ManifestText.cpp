#include "game/resources/ManifestText.h"

#include <charconv>

#include "engine/files/SafePath.h"
#include "engine/log/Log.h"

std::vector<std::string> ManifestText::Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> ManifestText::Fields(std::string_view line, std::string_view separators) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t end = line.find_first_of(separators, start);
        fields.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

int ManifestText::ParseInt(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw ManifestError("not a number: \"" + std::string(text) + "\"");
    return value;
}

int ManifestText::ParseAllVersionsHeader(std::string_view line) { return ParseInt(line.substr(4)); }

std::pair<int, int> ManifestText::ParseGroupHeader(std::string_view line) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < line.size()) {
        size_t ver = line.find("Ver:", start);
        size_t count = line.find("|FileCount:", start);
        size_t end = std::min(ver, count);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) pieces.push_back(line.substr(start, end - start));
        start = end == line.size() ? end : end + (end == ver ? 4 : 11);
    }
    if (pieces.size() < 2) throw ManifestError("bad list header: \"" + std::string(line) + "\"");
    return {ParseInt(pieces[0]), ParseInt(pieces[1])};
}

namespace {
// The check is lexical, so any absolute folder stands for the cache folder.
const std::filesystem::path kRoot("/vercache");
}  // namespace

bool ManifestText::IsSafeGroup(std::string_view group) { return eng::SafePath::Resolve(kRoot, group).has_value(); }

bool ManifestText::IsSafeName(std::string_view group, std::string_view name) {
    auto groupFolder = eng::SafePath::Resolve(kRoot, group);
    return groupFolder && eng::SafePath::Resolve(*groupFolder, name).has_value();
}

void ManifestText::ReadAllVersions(const std::string& text, int& ver,
                                   const std::function<void(const std::string&, const std::string&, int)>& onGroup,
                                   const std::string& logPrefix) {
    for (const std::string& line : Lines(text)) {
        try {
            if (IsHeader(line)) {
                ver = ParseAllVersionsHeader(line);
                continue;
            }
            auto fields = Fields(line, "|");
            if (fields.size() < 3) throw ManifestError("too few fields");
            onGroup(fields[0], fields[1], ParseInt(fields[2]));
        } catch (const ManifestError& e) {
            eng::Log::Error(logPrefix + " line skipped: \"" + line + "\": " + e.what());
        }
    }
}
