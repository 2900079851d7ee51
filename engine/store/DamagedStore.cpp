/*
 * Tells from a SQLite result code whether a database's content is broken, and renames such a file
 * so that its path is free for a new one. Callers ask IsDamage first, then MoveAside, and open
 * again only when both return true. The failed connection has to be closed before the rename.
 */
#include "engine/store/DamagedStore.h"

#include <sqlite3.h>

#include <chrono>
#include <ctime>

#include "engine/log/Log.h"

namespace eng {

namespace {

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%SZ", &utc);
    return text;
}

// Two damaged files within one second must not overwrite each other's kept copy.
std::filesystem::path FreeName(const std::filesystem::path& file) {
    const std::string base = file.string() + ".damaged-" + UtcStamp();
    std::filesystem::path name = base;
    // A second file in the same second ends in "-2", a third in "-3". The "-wal" name is tested
    // too, since a leftover log would attach itself to the wrong copy.
    for (int n = 2; std::filesystem::exists(name) || std::filesystem::exists(name.string() + "-wal"); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

}  // namespace

bool DamagedStore::IsDamage(int sqliteCode) {
    // Extended codes carry the primary code in their low byte: 267 (256 + 11) gives 11,
    // SQLITE_CORRUPT.
    const int primary = sqliteCode & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool DamagedStore::MoveAside(const std::filesystem::path& file, const std::string& owner) {
    const std::filesystem::path kept = FreeName(file);
    std::error_code ec;
    std::filesystem::rename(file, kept, ec);
    if (ec) {
        Log::Error(owner + ": " + file.string() + " is damaged and cannot be moved aside: " + ec.message());
        return false;
    }
    // A log of the old file must not be replayed into the fresh one.
    for (const char* companion : {"-wal", "-shm"}) {
        // Companions take the kept file's full name plus their suffix, so SQLite still finds the
        // log when the copy is opened.
        const std::filesystem::path from = file.string() + companion;
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, kept.string() + companion, ec);
    }
    Log::Error(owner + ": " + file.string() + " is damaged; kept as " + kept.filename().string() +
               ", starting with a fresh store");
    return true;
}

}  // namespace eng
