/*
 * Cuts manifest text into lines and fields, hands what it finds to callbacks, and writes cache
 * entries back as lines. The three readers share one path: Lines splits the text, the "Ver:"
 * prefix sends a line to a header parse, and other lines go through Fields and a number parse
 * before the callback sees them. A ManifestError carries a parse failure upwards. The all-versions
 * and group list readers catch it line by line and carry on, while the cache list reader lets it
 * out to its caller. Nothing is kept between calls.
 */
#include "game/resources/ManifestText.h"

#include "engine/core/TextUtil.h"
#include "engine/files/SafePath.h"
#include "engine/log/Log.h"

namespace {

// Logs the first bad lines of one manifest and counts the rest.
class BadLines {
public:
    explicit BadLines(const std::string& prefix) : _prefix(prefix) {}
    // With 13 bad lines, Skip logs ten and this reports the other 3. It also runs when an
    // exception leaves the reader, so the total is not lost then.
    ~BadLines() {
        if (_count > ManifestText::kLoggedLines)
            eng::Log::Error(_prefix + ": " + std::to_string(_count - ManifestText::kLoggedLines) +
                            " more lines skipped");
    }
    void Skip(const std::string& line, const char* why) {
        if (++_count <= ManifestText::kLoggedLines)
            eng::Log::Error(_prefix + " line skipped: \"" + line.substr(0, 200) + "\": " + why);
    }

private:
    // Held by reference: the string must outlive this object, as a reader's logPrefix parameter
    // does. A temporary passed to the constructor would dangle.
    const std::string& _prefix;
    int _count = 0;
};

// The caller must have checked that there are at least three fields; a size that is not a number
// throws ManifestError.
ManifestText::FileEntry ParseEntry(const std::vector<std::string>& fields) {
    ManifestText::FileEntry entry;
    entry.name = fields[0];
    entry.hash = fields[1];
    entry.size = ManifestText::ParseInt(fields[2]);
    return entry;
}

}  // namespace

std::vector<std::string> ManifestText::Lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // "a\r\nb" gives "a" at 0, an empty stretch between the two breaks that is dropped here,
        // then "b". The last pass sets start to size + 1, which ends the loop.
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
        // "a||b" gives "a", "", "b", and an empty line gives one empty field, so the result has at
        // least one element and back() on it is valid.
        fields.emplace_back(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return fields;
        start = end + 1;
    }
}

int ManifestText::ParseInt(std::string_view text) {
    const auto value = eng::ParseWhole<int>(text);
    if (!value) throw ManifestError("not a number: \"" + std::string(text.substr(0, 40)) + "\"");
    return *value;
}

// Skips the four characters of "Ver:", so the line must have passed IsHeader; a shorter one would
// make substr throw std::out_of_range, which the readers do not catch.
int ManifestText::ParseAllVersionsHeader(std::string_view line) { return ParseInt(line.substr(4)); }

std::pair<int, int> ManifestText::ParseGroupHeader(std::string_view line) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (start < line.size()) {
        // For "Ver:12|FileCount:340" the first marker is at 0 and adds no piece, the second at 6
        // yields "12", and with none left the rest yields "340". The steps of 4 and 11 are the
        // marker lengths.
        size_t ver = line.find("Ver:", start);
        size_t count = line.find("|FileCount:", start);
        size_t end = std::min(ver, count);
        if (end == std::string_view::npos) end = line.size();
        if (end > start) pieces.push_back(line.substr(start, end - start));
        start = end == line.size() ? end : end + (end == ver ? 4 : 11);
    }
    if (pieces.size() < 2) throw ManifestError("bad list header: \"" + std::string(line.substr(0, 200)) + "\"");
    return {ParseInt(pieces[0]), ParseInt(pieces[1])};
}

namespace {
// The check is lexical, so any absolute folder stands for the cache folder.
const std::filesystem::path kRoot("/vercache");
}  // namespace

bool ManifestText::IsSafeGroup(std::string_view group) { return eng::SafePath::Resolve(kRoot, group).has_value(); }

bool ManifestText::IsSafeName(std::string_view group, std::string_view name) {
    // A download of "x" resumes into "x.temp"; a listed "x.temp" would write into that file.
    if (name.ends_with(".temp")) return false;
    // The name is resolved against the group's folder and not the root, so a name cannot reach
    // into a neighbouring group.
    auto groupFolder = eng::SafePath::Resolve(kRoot, group);
    return groupFolder && eng::SafePath::Resolve(*groupFolder, name).has_value();
}

// Accepts 0 to 3 and 16 to 19: 18 leaves 2 and passes, 7 leaves 7 and fails, and 32 is stopped by
// the upper bound.
bool ManifestText::IsKnownFlags(int flags) { return flags >= 0 && flags < 20 && flags % 16 <= 3; }

std::string ManifestText::Head(const std::string& text) {
    size_t end = 0;
    for (int line = 0; line < kLoggedLines; ++line) {
        size_t next = text.find('\n', end);
        if (next == std::string::npos) return text;
        end = next + 1;
    }
    // Text that ends exactly at the tenth line break has nothing left to count and is returned
    // whole.
    if (end >= text.size()) return text;
    return text.substr(0, end) + "... (" + std::to_string(text.size() - end) + " more bytes)";
}

void ManifestText::ReadAllVersions(const std::string& text, int& ver,
                                   const std::function<void(const std::string&, const std::string&, int)>& onGroup,
                                   const std::string& logPrefix) {
    BadLines bad(logPrefix);
    for (const std::string& line : Lines(text)) {
        try {
            if (IsHeader(line)) {
                // The parse comes before the assignment, so a header with a bad number leaves ver
                // as it was.
                ver = ParseAllVersionsHeader(line);
                continue;
            }
            auto fields = Fields(line, "|");
            if (fields.size() < 3) throw ManifestError("too few fields");
            onGroup(fields[0], fields[1], ParseInt(fields[2]));
        } catch (const ManifestError& e) {
            // A ManifestError thrown by onGroup lands here too and counts as a bad line.
            bad.Skip(line, e.what());
        }
    }
}

void ManifestText::ReadGroupList(const std::string& text, const std::string& group, const HeaderCallback& onHeader,
                                 const FileCallback& onFile, const std::string& logPrefix) {
    BadLines bad(logPrefix);
    for (const std::string& line : Lines(text)) {
        try {
            if (IsHeader(line)) {
                auto [v, c] = ParseGroupHeader(line);
                onHeader(v, c);
                continue;
            }
            auto fields = Fields(line, "|@");
            if (fields.size() < 3) throw ManifestError("too few fields");
            // Checked before the callback, because the name goes on to serve as a path below the
            // group's folder.
            if (!IsSafeName(group, fields[0])) throw ManifestError("unsafe file name");
            onFile(ParseEntry(fields));
        } catch (const ManifestError& e) {
            bad.Skip(line, e.what());
        }
    }
}

void ManifestText::ReadCacheList(const std::string& text, const std::string& group, const HeaderCallback& onHeader,
                                 const FileCallback& onFile, const std::string& logPrefix) {
    BadLines bad(logPrefix);
    for (const std::string& line : Lines(text)) {
        if (IsHeader(line)) {
            // There is no try around this: a bad header or entry leaves the function at once.
            // Entries already given to onFile stay with the caller, which has to discard them if
            // it falls back.
            auto [v, c] = ParseGroupHeader(line);
            onHeader(v, c);
            continue;
        }
        auto fields = Fields(line, "|");
        if (fields.size() < 4) throw ManifestError("too few fields: \"" + line.substr(0, 200) + "\"");
        if (!IsSafeName(group, fields[0])) {
            bad.Skip(line, "unsafe file name");
            continue;
        }
        FileEntry entry = ParseEntry(fields);
        entry.flags = ParseInt(fields[3]);
        if (!IsKnownFlags(entry.flags)) throw ManifestError("unknown flags: \"" + line.substr(0, 200) + "\"");
        // The wanted copy is a pair, so a fifth field alone is ignored and wantSize stays -1.
        // "a.png|h1|10|18|h2|12" is a file in state 2, due for update, waiting for h2 with 12
        // bytes.
        if (fields.size() >= 6) {
            entry.wantHash = fields[4];
            entry.wantSize = ParseInt(fields[5]);
        }
        onFile(std::move(entry));
    }
}

std::string ManifestText::CacheLine(const FileEntry& entry) {
    std::string line =
        entry.name + "|" + entry.hash + "|" + std::to_string(entry.size) + "|" + std::to_string(entry.flags);
    // Writes four fields or six, the two shapes ReadCacheList takes apart again.
    if (entry.wantSize >= 0) line += "|" + entry.wantHash + "|" + std::to_string(entry.wantSize);
    return line;
}
