#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/CatalogueFile.h"
#include "engine/assets/CatalogueSet.h"
#include "engine/core/Task.h"

namespace eng {

// The process-wide addressable asset catalogue: catalogues map addresses to files, loads are
// shared and reference-counted per address.
//
// Everything runs on the main thread of the current Engine. Completions arrive on a later frame,
// never inside the call: packaged files are read and decoded in the frame after the request,
// remote ones once their download is done (the web-request pump must run every frame). Decoding
// on the main thread keeps the number of frames a load takes fixed, which headless runs rely on.
//
// Folders: the packaged catalogue is streamingAssets/aa/catalog.json; an applied update lives in
// persistentData/aa/Android/catalog.json and resolves its packaged files against the packaged
// catalogue's folder; remote files are cached under persistentData/aa/cache and fetched from the
// setting content.cdn_url; a remote atlas brings the PNG its table names from beside the table.
// Where the catalogue gives a remote file's size and hash, a download or a cached copy that
// differs is never used: the download fails the load, the cached copy is fetched again.
class AddressableCatalogue {
public:
    using LoadCallback = std::function<void(const Asset& asset, bool ok)>;
    // The catalogue InitializeAsync loads, and the only one that updates.
    static constexpr const char* kMainCatalogue = "main";

    static AddressableCatalogue& Instance();
    // Forgets catalogues, loaded assets and every pending completion.
    static void ResetForTests();

    static std::filesystem::path PackagedCataloguePath();
    static std::filesystem::path UpdatedCataloguePath();
    static std::filesystem::path RemoteCacheFolder();

    // Loads the main catalogue: the applied update when there is a readable one, else the
    // packaged catalogue. False when neither can be read. Done once until ClearLoadedCatalogs.
    Task<bool> InitializeAsync();
    // Fetches the remote catalogue and gives the ids of the loaded catalogues it would update
    // (the main one, when its custom_version differs). Faulted when the fetch or the file fails,
    // or when no main catalogue is loaded.
    Task<std::vector<std::string>> CheckForCatalogUpdates(const std::string& remoteCatalogueUrl);
    // Applies what the last check fetched: written to UpdatedCataloguePath(), then used for new
    // loads. False if any id had nothing to apply or could not be written.
    Task<bool> UpdateCatalogs(std::vector<std::string> ids);
    // Loaded assets stay loaded and can still be released.
    void ClearLoadedCatalogs();
    // Adds a catalogue under its path as id; its packaged files are relative to its own folder.
    // An address in several catalogues comes from the one loaded last.
    Task<bool> LoadContentCatalogAsync(const std::filesystem::path& file);
    // custom_version of the catalogue loaded last.
    std::optional<std::string> LoadedVersion() const;

    // Each successful load takes one reference. A failure (unknown address, missing file, bad
    // content) gives ok = false and a log line.
    void LoadAsset(const std::string& address, LoadCallback callback);
    // Completes with an empty Asset on failure; faulted only when loading threw unexpectedly.
    Task<Asset> LoadAssetAsync(const std::string& address);
    // Drops one reference; at none the catalogue lets go of the asset and the next load reads it
    // again. False (and a log line) for something not loaded.
    bool Release(const Asset& asset);
    bool Release(const std::string& address);
    int ReferenceCount(const std::string& address) const;

private:
    struct Outcome {
        Asset asset;
        std::string error;
        std::exception_ptr unexpected;
    };
    using Waiter = std::function<void(const Outcome&)>;
    struct Loaded {
        Asset asset;
        int references = 0;
    };

    AddressableCatalogue() = default;
    void Reset();
    bool Initialize();

    // Runs fn on the next frame unless the service was reset meanwhile.
    void Post(std::function<void()> fn);
    void Load(const std::string& address, Waiter waiter);
    void Start(const std::string& address);
    void Fetch(const std::string& address, const std::string& file, const std::filesystem::path& path,
               const std::optional<FileFacts>& facts, std::function<void()> next);
    void FetchAtlasImage(const std::string& address, const CatalogueEntry& entry);
    void Read(const std::string& address, const CatalogueEntry& entry);
    void Finish(const std::string& address, Outcome outcome);
    std::vector<std::string> CompareWithRemote(const std::string& url, const std::string& text);
    bool ApplyUpdate(const std::string& id);

    uint64_t _generation = 0;
    bool _initialized = false;
    CatalogueSet _catalogues;
    std::map<std::string, std::string> _fetchedUpdates;  // catalogue id -> text of the newer file
    std::map<std::string, Loaded> _loaded;
    std::map<std::string, std::vector<Waiter>> _loading;  // loads under way, with who waits for them
};

}  // namespace eng
