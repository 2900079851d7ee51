#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"

namespace eng {
class SongStore;
struct SongRow;
}  // namespace eng

enum class SongFormat { Ogg, Wav };

// A song the player saved from the stage.
struct SavedSong {
    int64_t id = 0;
    std::filesystem::path file;
    int modId = 0;
    eng::DateTime savedAt;
    int64_t frames = 0;
    int rate = 0;

    double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0; }
};

// The songs saved from the stage ("My songs"): the files in the data folder, their list in
// songs.db beside the preferences. A save is listed pending (Begin), written under a temporary
// name and renamed (Write), then confirmed (Confirm); the list shows confirmed songs only. Opening
// tidies up after a process killed mid-save: a row whose file never got its name is dropped, one
// whose file did is confirmed, and leftover temporary files are removed.
class SongLibrary {
public:
    static constexpr const char* kStoreName = "songs.db";
    static constexpr const char* kFormatKey = "SongFormat";

    // The folder's list, opened and tidied. Without a usable store every song is still written,
    // but none is listed.
    explicit SongLibrary(std::filesystem::path folder);
    ~SongLibrary();
    SongLibrary(const SongLibrary&) = delete;
    SongLibrary& operator=(const SongLibrary&) = delete;

    // The data folder's library, opened on first use and again whenever the data folder changes.
    static SongLibrary& Instance();
    static void ResetForTests();

    // How the stage saves: Ogg Vorbis unless the player chose WAV; kept in the preferences.
    static SongFormat SavedFormat();
    static void SetSavedFormat(SongFormat format);

    // A name in the folder that no song has yet: song_mod<id>_<date>_<time>.<ogg|wav>.
    std::filesystem::path NewSongFile(int modId, eng::DateTime now, SongFormat format) const;
    // Lists file as pending; none when the store cannot take it.
    std::optional<SavedSong> Begin(const std::filesystem::path& file, int modId, eng::DateTime savedAt, int64_t frames,
                                   int rate);
    // Encodes the samples in the file's format (by its extension), whole or not at all. Touches
    // no list, so it may run on a worker thread.
    static bool Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      std::string* error);
    bool Confirm(const SavedSong& song);
    // A save that failed: its row and any file go.
    void Abandon(const SavedSong& song);

    // Confirmed songs, newest first.
    std::vector<SavedSong> Songs();
    // Forgets the song and removes its file; false when it was not listed.
    bool Delete(int64_t id);
    const std::filesystem::path& folder() const { return _folder; }

private:
    void Tidy();
    SavedSong FromRow(const eng::SongRow& row) const;

    std::filesystem::path _folder;
    std::unique_ptr<eng::SongStore> _store;
};
