/*
 * Loads assets by address through a set of catalogues, sharing one load between callers and
 * counting references until each caller has released. A request takes one path: Load joins or
 * starts it, Start finds the catalogue entry, Fetch brings remote files into the cache, Read
 * decodes, and Finish hands the outcome to every waiter. Catalogues have a path of their own:
 * Initialize picks the downloaded or packaged one, CheckForCatalogUpdates keeps a newer text in
 * memory, and UpdateCatalogs stores and activates it, so the three are called in that order. Work
 * that completes later carries the generation it began in and is ignored once Reset has moved on.
 */
#include "engine/assets/AddressableCatalogue.h"

#include <stdexcept>

#include "engine/assets/AssetReader.h"
#include "engine/assets/AtlasFile.h"
#include "engine/assets/AtomicWrite.h"
#include "engine/assets/RemoteFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/files/Paths.h"
#include "engine/files/SafePath.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"

namespace eng {

namespace {

// Also the base folder for the downloaded catalogue, although that file lies in the persistent
// data folder rather than here.
std::filesystem::path PackagedFolder() { return AddressableCatalogue::PackagedCataloguePath().parent_path(); }

std::exception_ptr Failure(const std::string& text) { return std::make_exception_ptr(std::runtime_error(text)); }

}  // namespace

AddressableCatalogue& AddressableCatalogue::Instance() {
    // Never destroyed: engines may still hold work posted to it while the process ends.
    static auto* instance = new AddressableCatalogue();
    return *instance;
}

void AddressableCatalogue::ResetForTests() { Instance().Reset(); }

void AddressableCatalogue::Reset() {
    // Raised so that callbacks already posted or downloading see a different number and do
    // nothing. Waiters in _loading are dropped without being called.
    ++_generation;
    _initialized = false;
    _catalogues.Clear();
    _fetchedUpdates.clear();
    _loaded.clear();
    _loading.clear();
}

std::filesystem::path AddressableCatalogue::PackagedCataloguePath() {
    return Paths::streamingAssetsPath() / "aa" / "catalog.json";
}

std::filesystem::path AddressableCatalogue::UpdatedCataloguePath() {
    return Paths::persistentDataPath() / "aa" / "Android" / "catalog.json";
}

std::filesystem::path AddressableCatalogue::RemoteCacheFolder() { return Paths::persistentDataPath() / "aa" / "cache"; }

// Defers fn to the main thread's queue, so callers get their Task or return before any completion
// runs. If Reset comes in between, fn is dropped and sets no result.
void AddressableCatalogue::Post(std::function<void()> fn) {
    Engine::Current().PostToMainThread([this, generation = _generation, fn = std::move(fn)] {
        if (generation == _generation) fn();
    });
}

// --- catalogues ---

Task<bool> AddressableCatalogue::InitializeAsync() {
    TaskSource<bool> source;
    Post([this, source]() mutable { source.SetResult(Initialize()); });
    return source.task();
}

// Can be called again after a failure, because _initialized is set only once a catalogue is in
// place. A broken downloaded catalogue costs a warning and falls back to the packaged one; only
// when that fails too is the result false.
bool AddressableCatalogue::Initialize() {
    if (_initialized) return true;
    std::string error;
    std::optional<CatalogueFile> file;
    std::error_code ec;
    if (std::filesystem::exists(UpdatedCataloguePath(), ec)) {
        file = CatalogueFile::Load(UpdatedCataloguePath(), PackagedFolder(), RemoteCacheFolder(), &error);
        if (!file) Log::Warning("Catalogue update unusable, the packaged catalogue is used: " + error);
    }
    if (!file) file = CatalogueFile::Load(PackagedCataloguePath(), PackagedFolder(), RemoteCacheFolder(), &error);
    if (!file) {
        Log::Error("Catalogue service cannot start: " + error);
        return false;
    }
    _catalogues.Put(kMainCatalogue, std::move(*file));
    _initialized = true;
    return true;
}

Task<std::vector<std::string>> AddressableCatalogue::CheckForCatalogUpdates(const std::string& remoteCatalogueUrl) {
    TaskSource<std::vector<std::string>> source;
    // Without a main catalogue there is no version to compare with, so the request is not even
    // sent. The failure is posted, so it reaches the caller through the Task like the others.
    if (!_catalogues.Get(kMainCatalogue)) {
        Post([source]() mutable { source.SetException(Failure("Catalogue update check: no catalogue is loaded")); });
        return source.task();
    }
    RemoteFile::Get(remoteCatalogueUrl,
                    [this, generation = _generation, url = remoteCatalogueUrl, source](
                        bool ok, const std::vector<uint8_t>& body, const std::string& error) mutable {
                        // This callback does not go through Post, so it has to compare the
                        // generation itself.
                        if (generation != _generation) return;
                        if (!ok) {
                            source.SetException(Failure("Catalogue update check failed: " + error));
                            return;
                        }
                        try {
                            source.SetResult(CompareWithRemote(url, std::string(body.begin(), body.end())));
                        } catch (...) {
                            source.SetException(std::current_exception());
                        }
                    });
    return source.task();
}

// Returns the ids that have an update, which is what UpdateCatalogs takes. Throws when the text
// does not parse or the main catalogue was cleared while the request ran; the caller turns that
// into a failed Task.
std::vector<std::string> AddressableCatalogue::CompareWithRemote(const std::string& url, const std::string& text) {
    std::string error;
    const auto remote = CatalogueFile::Parse(text, url, PackagedFolder(), RemoteCacheFolder(), &error);
    if (!remote) throw std::runtime_error("Catalogue update check failed: " + error);
    const CatalogueFile* main = _catalogues.Get(kMainCatalogue);
    if (!main) throw std::runtime_error("Catalogue update check: no catalogue is loaded");
    // Versions are compared for difference only, not for order: with "7" loaded, a remote "8" and
    // a remote "6" both count as updates. A remote catalogue without a version never does.
    if (!remote->customVersion() || remote->customVersion() == main->customVersion()) return {};
    // The raw text is kept because ApplyUpdate writes exactly this to disk.
    _fetchedUpdates[kMainCatalogue] = text;
    return {kMainCatalogue};
}

Task<bool> AddressableCatalogue::UpdateCatalogs(std::vector<std::string> ids) {
    TaskSource<bool> source;
    Post([this, source, ids = std::move(ids)]() mutable {
        bool all = true;
        // ApplyUpdate stands left of && so that every id is tried even after one has failed. If
        // the first of two ids fails, the second is still applied and the result is false.
        for (const auto& id : ids) all = ApplyUpdate(id) && all;
        source.SetResult(all);
    });
    return source.task();
}

bool AddressableCatalogue::ApplyUpdate(const std::string& id) {
    const auto fetched = _fetchedUpdates.find(id);
    if (fetched == _fetchedUpdates.end()) {
        Log::Error("Catalogue update: nothing fetched for \"" + id + "\"");
        return false;
    }
    const std::string text = std::move(fetched->second);
    // Taken out before it is used, so each fetched text gets one attempt. After a failure, or for
    // an id listed twice, a new CheckForCatalogUpdates is needed.
    _fetchedUpdates.erase(fetched);
    const auto file = UpdatedCataloguePath();
    std::string error;
    auto content = CatalogueFile::Parse(text, file.string(), PackagedFolder(), RemoteCacheFolder(), &error);
    // Parsing comes first, so unusable text never reaches the file that Initialize prefers. The
    // catalogue in memory is replaced only after the write succeeded.
    if (!content || !WriteFileAtomically(file, {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, &error)) {
        Log::Error("Catalogue update failed: " + error);
        return false;
    }
    _catalogues.Put(id, std::move(*content));
    return true;
}

// Loaded assets, their reference counts and running loads stay. The next Initialize reads the
// catalogue files again.
void AddressableCatalogue::ClearLoadedCatalogs() {
    _catalogues.Clear();
    _fetchedUpdates.clear();
    _initialized = false;
}

Task<bool> AddressableCatalogue::LoadContentCatalogAsync(const std::filesystem::path& file) {
    TaskSource<bool> source;
    Post([this, source, file]() mutable {
        std::string error;
        auto content = CatalogueFile::Load(file, file.parent_path(), RemoteCacheFolder(), &error);
        if (!content) {
            Log::Error("Catalogue cannot be loaded: " + error);
            source.SetResult(false);
            return;
        }
        _catalogues.Put(file.string(), std::move(*content));
        source.SetResult(true);
    });
    return source.task();
}

std::optional<std::string> AddressableCatalogue::LoadedVersion() const { return _catalogues.NewestVersion(); }

// --- assets ---

void AddressableCatalogue::LoadAsset(const std::string& address, LoadCallback callback) {
    Load(address, [callback = std::move(callback)](const Outcome& outcome) {
        if (callback) callback(outcome.asset, !outcome.asset.empty());
    });
}

// An ordinary failure, such as an unknown address, completes the Task with an empty asset. Only an
// exception thrown while reading becomes the Task's exception.
Task<Asset> AddressableCatalogue::LoadAssetAsync(const std::string& address) {
    TaskSource<Asset> source;
    Load(address, [source](const Outcome& outcome) mutable {
        if (outcome.unexpected) source.SetException(outcome.unexpected);
        else source.SetResult(outcome.asset);
    });
    return source.task();
}

void AddressableCatalogue::Load(const std::string& address, Waiter waiter) {
    if (auto it = _loaded.find(address); it != _loaded.end()) {
        // Counted at once, not when the waiter runs, so a Release by another holder in between
        // cannot drop the entry.
        ++it->second.references;
        Post([waiter = std::move(waiter), asset = it->second.asset] {
            Guard::Run("asset load completion", [&] { waiter(Outcome{asset, "", nullptr}); });
        });
        return;
    }
    auto& waiters = _loading[address];
    waiters.push_back(std::move(waiter));
    // Only the first waiter starts the work; later ones join its list. Three loads of one address
    // before it finishes cause one read and leave three references, so three releases are needed.
    if (waiters.size() == 1) Start(address);
}

void AddressableCatalogue::Start(const std::string& address) {
    const CatalogueEntry* found = _catalogues.Find(address);
    if (!found) {
        Post([this, address] { Finish(address, Outcome{{}, "unknown address", nullptr}); });
        return;
    }
    // A copy: the catalogues may change before the frame that reads the file.
    const CatalogueEntry entry = *found;
    if (entry.location == AssetLocation::Packaged) {
        Post([this, address, entry] { Read(address, entry); });
        return;
    }
    // An atlas is two files: its table must be in the cache before the image name can be read from
    // it. Other kinds are read straight away.
    Fetch(address, entry.file, entry.path, entry.facts, [this, address, entry] {
        if (entry.kind == AssetKind::Atlas) FetchAtlasImage(address, entry);
        else Read(address, entry);
    });
}

// Runs next once the remote file is in the cache: on the next frame when it already is. A cached
// copy that is not the file the catalogue gives (a changed file, or one an older build kept) is
// fetched again.
void AddressableCatalogue::Fetch(const std::string& address, const std::string& file, const std::filesystem::path& path,
                                 const std::optional<FileFacts>& facts, std::function<void()> next) {
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // Without facts there is nothing to check against, so an existing file is used as it is.
        if (!facts || facts->Matches(path)) {
            Post(std::move(next));
            return;
        }
        Log::Warning("Cached " + path.string() + " is not the file the catalogue gives; fetched again");
        std::filesystem::remove(path, ec);
    }
    const std::string base = Settings::GetString("content.cdn_url");
    // Tested only after the cache, so files already cached load without a delivery address.
    if (base.empty()) {
        Post([this, address] {
            Finish(address, Outcome{{}, "no content-delivery address (content.cdn_url) is set", nullptr});
        });
        return;
    }
    RemoteFile::Download(
        base, file, path, facts,
        [this, generation = _generation, address, next = std::move(next)](bool ok, const std::string& error) {
            if (generation != _generation) return;
            if (ok) next();
            else Finish(address, Outcome{{}, error, nullptr});
        });
}

// The image name is taken as relative to the table's folder: a table "ui/main.atlas" naming
// "main.png" gives "ui/main.png", both on the server and in the cache.
void AddressableCatalogue::FetchAtlasImage(const std::string& address, const CatalogueEntry& entry) {
    const auto image = AtlasFile::ImageName(entry.path);
    // A table without a usable image name is reported by the reader.
    const std::string file = image ? (std::filesystem::path(entry.file).parent_path() / *image).generic_string() : "";
    const auto path = image ? SafePath::Resolve(RemoteCacheFolder(), file) : std::nullopt;
    if (!path) {
        Read(address, entry);
        return;
    }
    Fetch(address, file, *path, entry.imageFacts, [this, address, entry] { Read(address, entry); });
}

// Exceptions are caught so that Finish is reached in every case. Otherwise the address would stay
// in _loading, and later loads would join a list that nobody completes.
void AddressableCatalogue::Read(const std::string& address, const CatalogueEntry& entry) {
    Outcome outcome;
    try {
        outcome.asset = AssetReader::Read(entry.kind, entry.path, &outcome.error);
    } catch (...) {
        outcome.unexpected = std::current_exception();
        outcome.error = Guard::Describe(outcome.unexpected);
    }
    Finish(address, std::move(outcome));
}

void AddressableCatalogue::Finish(const std::string& address, Outcome outcome) {
    // The list leaves the map before any waiter runs, so a waiter may load the same address again
    // without touching the list being walked.
    auto node = _loading.extract(address);
    if (node.empty()) return;
    const auto& waiters = node.mapped();
    if (outcome.asset) {
        Loaded& loaded = _loaded[address];
        loaded.asset = outcome.asset;
        // One reference per waiter, added before the callbacks, so a waiter can already release
        // the asset from inside its own.
        loaded.references += static_cast<int>(waiters.size());
    } else {
        Log::Error("Asset \"" + address + "\" cannot be loaded: " + outcome.error);
    }
    for (const auto& waiter : waiters) Guard::Run("asset load completion", [&] { waiter(outcome); });
}

// Finds the address by comparing object identity across all loaded entries. The key is passed on
// as a copy because the release may erase the entry that owns it.
bool AddressableCatalogue::Release(const Asset& asset) {
    for (const auto& [address, loaded] : _loaded)
        if (asset && loaded.asset.get() == asset.get()) return Release(std::string(address));
    Log::Warning("Release of an asset that is not loaded");
    return false;
}

bool AddressableCatalogue::Release(const std::string& address) {
    const auto it = _loaded.find(address);
    if (it == _loaded.end()) {
        Log::Warning("Release of \"" + address + "\", which is not loaded");
        return false;
    }
    // At the last reference the entry goes, and the next Load of the address reads the file again.
    // An address still loading has no entry yet, so releasing it returns false.
    if (--it->second.references <= 0) _loaded.erase(it);
    return true;
}

int AddressableCatalogue::ReferenceCount(const std::string& address) const {
    const auto it = _loaded.find(address);
    return it == _loaded.end() ? 0 : it->second.references;
}

}  // namespace eng
