#pragma once
#include <filesystem>
#include <string>

namespace eng {

// What to do with a store file SQLite cannot read. A damaged file must not stop the game: it is
// moved aside (kept for inspection) so a fresh store can take its place.
class DamagedStore {
public:
    // True for the open failures that mean the file's content is broken, not that it is busy,
    // locked or unreadable for lack of rights: only those may be replaced.
    static bool IsDamage(int sqliteCode);
    // Renames file (and its -wal and -shm companions) to "<file>.damaged-<UTC time>" and logs it
    // under the owner's name. False, with a log line, when the file cannot be moved.
    static bool MoveAside(const std::filesystem::path& file, const std::string& owner);
};

}  // namespace eng
