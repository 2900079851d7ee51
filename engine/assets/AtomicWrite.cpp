/*
 * Writes the bytes to a ".part" file beside the target, then renames it over the target. Both
 * failure paths remove the temporary file.
 */
#include "engine/assets/AtomicWrite.h"

#include <fstream>

namespace eng {

bool WriteFileAtomically(const std::filesystem::path& file, std::span<const uint8_t> bytes, std::string* error) {
    std::error_code ec;
    // The result is not checked here, since a missing folder makes the open below fail.
    std::filesystem::create_directories(file.parent_path(), ec);
    auto temporary = file;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error shows in the stream before the rename.
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, ec);
            if (error) *error = file.string() + ": cannot be written";
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        if (error) *error = file.string() + ": cannot be written: " + ec.message();
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    return true;
}

}  // namespace eng
