#pragma once
#include <cstddef>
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
    // One file line of a group list. wantHash and wantSize are the server copy a cache line
    // waits for; empty and -1 when it waits for none.
    struct FileEntry {
        std::string name;
        std::string hash;
        int size = 0;
        int flags = 0;
        std::string wantHash;
        int wantSize = -1;
    };
    using HeaderCallback = std::function<void(int ver, int count)>;
    using FileCallback = std::function<void(FileEntry entry)>;

    // Bad lines of one manifest logged in full; the rest are only counted, so a hostile list
    // cannot flood the log.
    static constexpr int kLoggedLines = 10;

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
    static void ReadAllVersions(
        const std::string& text, int& ver,
        const std::function<void(const std::string& name, const std::string& hash, int count)>& onGroup,
        const std::string& logPrefix);
    // Reads a packaged or server group manifest: "name|hash|size" lines (or "@"-separated).
    // Lines that do not parse and unsafe names are logged after logPrefix and skipped.
    static void ReadGroupList(const std::string& text, const std::string& group, const HeaderCallback& onHeader,
                              const FileCallback& onFile, const std::string& logPrefix);
    // Reads a cache group manifest: "name|hash|size|flags" lines. Unsafe names are logged and
    // skipped; any other bad line throws ManifestError, so the caller falls back as a whole.
    static void ReadCacheList(const std::string& text, const std::string& group, const HeaderCallback& onHeader,
                              const FileCallback& onFile, const std::string& logPrefix);
    // The cache form of one file; the wanted copy follows only when there is one.
    static std::string CacheLine(const FileEntry& entry);
    // "Ver:" + v + "|FileCount:" + c: the first two non-empty pieces between the two markers.
    static std::pair<int, int> ParseGroupHeader(std::string_view line);
    // Names from a manifest become paths below the group's folder: nothing absolute, no "..",
    // nothing that leaves the folder, and no name of a download's resume file.
    static bool IsSafeName(std::string_view group, std::string_view name);
    static bool IsSafeGroup(std::string_view group);
    // The flag values a cache line may hold: a state from 0 to 3, plus 16 when an update is due.
    static bool IsKnownFlags(int flags);
    // At most kLoggedLines lines of text, then a count of the rest.
    static std::string Head(const std::string& text);
};
