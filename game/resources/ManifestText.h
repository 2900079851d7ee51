#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A manifest that cannot be read; the reader of that manifest decides what falls back.
struct ManifestError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The pieces shared by the manifest readers and writers.
class ManifestText {
public:
    // Lines split at "\n" or "\r", empty ones left out.
    static std::vector<std::string> Lines(std::string_view text);
    static bool IsHeader(std::string_view line) { return line.starts_with("Ver:"); }
    // Splits at any of the separator characters, keeping empty fields.
    static std::vector<std::string> Fields(std::string_view line, std::string_view separators);
    // A whole decimal integer; throws ManifestError otherwise.
    static int ParseInt(std::string_view text);
    // "Ver:" + n.
    static int ParseAllVersionsHeader(std::string_view line);
    // Reads an all-versions manifest: the header line sets ver, each "name|hash|count" line goes to
    // onGroup, and a line that does not parse is logged after logPrefix and skipped.
    static void ReadAllVersions(const std::string& text, int& ver,
                                const std::function<void(const std::string& name, const std::string& hash, int count)>& onGroup,
                                const std::string& logPrefix);
    // "Ver:" + v + "|FileCount:" + c: the first two non-empty pieces between the two markers.
    static std::pair<int, int> ParseGroupHeader(std::string_view line);
    // Names from a manifest become paths below the group's folder: nothing absolute, no "..",
    // nothing that leaves the folder.
    static bool IsSafeName(std::string_view group, std::string_view name);
    static bool IsSafeGroup(std::string_view group);
};
