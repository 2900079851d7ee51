/*
 * Keeps a folder of recordings and a database list of them in step. A caller takes a free name
 * from NewSongFile, lists it with Begin, encodes with Write, then calls Confirm, or Abandon on
 * failure. The constructor runs Tidy, which settles what an earlier process left by checking
 * whether each listed file exists. Rows hold bare file names, which are joined to the folder when
 * read. Without a store, the list operations answer empty or false, while naming and writing still
 * work.
 */
#include "game/core/SongLibrary.h"

#include <fmt/format.h>

#include "engine/audio/OggWriter.h"
#include "engine/audio/SoundFileWriter.h"
#include "engine/audio/WavWriter.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/store/Prefs.h"
#include "engine/store/SongStore.h"

namespace {

// Shared by the naming code and both name filters: with another prefix, songs already listed would
// vanish from Songs and be refused by Delete.
constexpr const char* kSongPrefix = "song_";

// Only plain song names of the folder are read from the list: a row naming anything else is not ours.
bool IsSongName(const std::string& name) {
    // The filename comparison rejects separators: "song_a/../x.ogg" has the filename "x.ogg", so
    // it fails and cannot lead a join out of the folder.
    return name.starts_with(kSongPrefix) && std::filesystem::path(name).filename() == name;
}

bool IsSongTemporary(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with(kSongPrefix) && name.ends_with(eng::SoundFileWriter::kTemporarySuffix);
}

std::unique_ptr<SongLibrary>& OpenLibrary() {
    static std::unique_ptr<SongLibrary> library;
    return library;
}

}  // namespace

SongLibrary& SongLibrary::Instance() {
    std::unique_ptr<SongLibrary>& library = OpenLibrary();
    // Replacing the library destroys the previous one, so a reference kept from an earlier call
    // dangles once the data folder changes.
    if (!library || library->folder() != eng::Paths::persistentDataPath())
        library = std::make_unique<SongLibrary>(eng::Paths::persistentDataPath());
    return *library;
}

void SongLibrary::ResetForTests() { OpenLibrary().reset(); }

// _folder is declared before _store and so is initialised first; the store path must use the
// member, because the parameter has already been moved from.
SongLibrary::SongLibrary(std::filesystem::path folder)
    : _folder(std::move(folder)), _store(eng::SongStore::Open(_folder / kStoreName)) {
    // No save into this folder may be under way here: its temporary file would be taken for a
    // leftover and deleted.
    Tidy();
}

// Defined here because destroying the unique_ptr needs the complete SongStore, which the header
// only declares.
SongLibrary::~SongLibrary() = default;

SongFormat SongLibrary::SavedFormat() {
    // Any stored number other than Wav's reads as Ogg. The enum's numbers are what is saved, so
    // reordering SongFormat would change existing choices.
    return eng::Prefs::GetInt(kFormatKey, static_cast<int>(SongFormat::Ogg)) == static_cast<int>(SongFormat::Wav)
               ? SongFormat::Wav
               : SongFormat::Ogg;
}

void SongLibrary::SetSavedFormat(SongFormat format) { eng::Prefs::SetInt(kFormatKey, static_cast<int>(format)); }

std::filesystem::path SongLibrary::NewSongFile(int modId, eng::DateTime now, SongFormat format) const {
    // Mod 7 at 09:04:02 on 5 March 2024 gives "song_mod7_20240305_090402".
    const std::string stem = fmt::format("{0}mod{1}_{2:04}{3:02}{4:02}_{5:02}{6:02}{7:02}", kSongPrefix, modId,
                                         now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second());
    const char* extension = format == SongFormat::Ogg ? ".ogg" : ".wav";
    std::filesystem::path file = _folder / (stem + extension);
    std::error_code ec;
    // A second song within the same second gets "_2", the next "_3". The name is not reserved:
    // until a file exists under it, another call can return the same one.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = _folder / fmt::format("{0}_{1}{2}", stem, n, extension);
    return file;
}

std::optional<SavedSong> SongLibrary::Begin(const std::filesystem::path& file, int modId, eng::DateTime savedAt,
                                            int64_t frames, int rate) {
    if (!_store) return std::nullopt;
    const eng::SongRow row{.file = file.filename().string(),
                           .modId = modId,
                           .savedAt = savedAt.ToIsoDateTime(),
                           .frames = frames,
                           .rate = rate};
    const int64_t id = _store->AddPending(row);
    // Id 0 is the store's sign that the row was not added.
    if (id == 0) return std::nullopt;
    return SavedSong{.id = id, .file = file, .modId = modId, .savedAt = savedAt, .frames = frames, .rate = rate};
}

bool SongLibrary::Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                        std::string* error) {
    // The match is exact, and any other extension is written as 16-bit WAV.
    if (file.extension() == ".ogg")
        return eng::OggWriter::Write(file, interleavedStereo, rate, eng::OggWriter::kDefaultQuality, error);
    return eng::WavWriter::Write(file, interleavedStereo, rate, eng::WavSampleFormat::Pcm16, error);
}

bool SongLibrary::Confirm(const SavedSong& song) { return _store && _store->Confirm(song.id); }

void SongLibrary::Abandon(const SavedSong& song) {
    if (_store) _store->Remove(song.id);
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing; a file that was never written
    // is not an error.
    std::filesystem::remove(song.file, ec);
}

// A time that cannot be parsed becomes a default DateTime, so the song stays listed.
SavedSong SongLibrary::FromRow(const eng::SongRow& row) const {
    return SavedSong{.id = row.id,
                     .file = _folder / row.file,
                     .modId = row.modId,
                     .savedAt = eng::DateTime::ParseIsoDateTime(row.savedAt).value_or(eng::DateTime{}),
                     .frames = row.frames,
                     .rate = row.rate};
}

std::vector<SavedSong> SongLibrary::Songs() {
    std::vector<SavedSong> songs;
    if (!_store) return songs;
    for (const eng::SongRow& row : _store->All())
        if (!row.pending && IsSongName(row.file)) songs.push_back(FromRow(row));
    return songs;
}

bool SongLibrary::Delete(int64_t id) {
    if (!_store) return false;
    for (const eng::SongRow& row : _store->All()) {
        if (row.id != id || !IsSongName(row.file)) continue;
        // The row goes first: a kill in between leaves a stray file, never a listed song without one.
        if (!_store->Remove(id)) return false;
        std::error_code ec;
        std::filesystem::remove(_folder / row.file, ec);
        // The song is already off the list, so a file that cannot be removed is logged and the
        // call still succeeds.
        if (ec) eng::Log::Warning("songs: cannot remove " + row.file + ": " + ec.message());
        return true;
    }
    return false;
}

// A file takes its name only once whole, so a pending row with its file is a save killed just
// before it was confirmed, and one without is a save killed while writing.
void SongLibrary::Tidy() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(_folder, ec))
        if (IsSongTemporary(entry.path())) {
            std::error_code removed;
            std::filesystem::remove(entry.path(), removed);
            eng::Log::Info("songs: removed the unfinished " + entry.path().filename().string());
        }
    // Leftover temporary files are cleared above even when there is no store.
    if (!_store) return;
    for (const eng::SongRow& row : _store->All()) {
        if (!IsSongName(row.file)) continue;
        // This covers confirmed rows too: a song whose file was deleted outside the game leaves
        // the list at the next opening.
        if (!std::filesystem::exists(_folder / row.file, ec)) {
            _store->Remove(row.id);
            eng::Log::Info("songs: " + row.file + " is gone; dropped from the list");
        } else if (row.pending) {
            _store->Confirm(row.id);
        }
    }
}
