/*
 * Gives the game its tables, texts and sounds by name and keeps what was loaded in memory. Init
 * must run first, as it sets Resmgr, the server address format and the limits. BeginInit or
 * InitRemote then prepares the version lists, LoadAllConfig fills loadedTexts with decrypted
 * tables, and BackgroudUpdate fetches config files still marked for update. Text and audio loads
 * look in loadedTexts or loadedAudio first and turn to ResmgrNative only on a miss. The plain
 * download routines bypass both the version lists and the request queue.
 */
#include "game/resources/ResourceManager.h"

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/core/ContentTimeouts.h"
#include "game/core/GameLog.h"
#include "game/resources/Encryption.h"
#include "game/resources/ResmgrNative.h"

namespace {

// The file-name part of path (after the last "/") replaced by repl wherever it occurs.
std::string ReplaceFileName(const std::string& path, const std::string& part, const std::string& repl) {
    // Folder names that contain part change too: "a/b/a" with part "a" and repl "xx" becomes
    // "xx/b/xx".
    std::string result = path;
    // An empty part, as from a path ending in "/", would match at every position and the loop
    // would keep inserting.
    if (part.empty()) return result;
    // The search resumes behind the inserted text, so a repl that itself contains part is not
    // replaced again.
    for (size_t at = result.find(part); at != std::string::npos; at = result.find(part, at + repl.size()))
        result.replace(at, part.size(), repl);
    return result;
}

// "config/items.txt" gives "items.txt", a path without a slash comes back whole, and one ending in
// a slash gives an empty string.
std::string FileNamePart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The routine's frame owns the request and the wait only refers to it: a shared copy captured
// in the temporary wait crashed the resumed routine under g++ 12.
eng::WaitUntil RequestDone(const eng::WebRequest& request) {
    return eng::WaitUntil{[&request] { return request.isDone(); }};
}

// One GET; onDone gets the finished request, or null after an error. A time-out or a limit of 0
// leaves that bound off.
eng::Routine Fetch(std::string url, std::function<void(const eng::WebRequest* request)> onDone, int timeoutSeconds = 0,
                   uint64_t maxBytes = 0) {
    // The parameters are taken by value because the routine outlives the call that starts it. The
    // request belongs to this frame, so onDone must copy out what it wants to keep.
    std::shared_ptr<eng::WebRequest> request = eng::WebRequest::Get(std::move(url));
    request->SetTimeout(timeoutSeconds);
    // The size limit has to be in place before Send.
    if (maxBytes > 0) request->SetDownloadHandler(std::make_unique<eng::DownloadHandlerBuffer>(maxBytes));
    request->Send();
    co_await RequestDone(*request);
    onDone(request->result() == eng::WebResult::Success ? request.get() : nullptr);
}

// Plain downloads are short lists (the install countries): a longer answer is a failed download.
constexpr uint64_t kPlainTextMaxBytes = 256u << 10;

std::vector<std::string> BootGroups() { return {Consts::RES_GROUP_CONFIG(), Consts::RES_GROUP_RES}; }

}  // namespace

void ResourceManager::Init() {
    Resmgr = &ResmgrNative::Instance();
    // The "{0}" is the slot that FillUrl replaces with a file's path.
    remoteUrl = eng::Settings::GetString("content.server_url") + "/{0}";
    Resmgr->requestTimeout = ContentTimeouts::RequestSeconds();
    // The limit already in Resmgr, 8 MiB unless changed, is passed as the default for a missing
    // setting.
    Resmgr->manifestLimit = static_cast<uint64_t>(
        eng::Settings::GetInt("content.manifest_max_bytes", static_cast<int64_t>(Resmgr->manifestLimit)));
}

void ResourceManager::Update() { Resmgr->Update(); }

void ResourceManager::BeginInit(Finish finish) {
    // A failed remote check only means the packaged or cached copies are used.
    Resmgr->BeginInit(
        remoteUrl,
        [this, finish = std::move(finish)](const std::string&) {
            // finish goes first so that table downloads it queues are already in the queue when
            // BackgroudUpdate looks, which then leaves them alone.
            if (finish) finish();
            BackgroudUpdate();
        },
        BootGroups(), true, 5);
}

// Repeats the server check without reading the local list again; a failed check ends the same way
// as in BeginInit.
void ResourceManager::InitRemote(Finish finish) {
    Resmgr->InitRemote(
        [this, finish = std::move(finish)](const std::string&) {
            if (finish) finish();
            BackgroudUpdate();
        },
        BootGroups());
}

void ResourceManager::WaitforFinish(Finish finish) { Resmgr->WaitForTaskFinish(std::move(finish)); }

void ResourceManager::LoadAllConfig(Finish finish) {
    // Without the config group there is nothing to read, but finish still runs so that the caller
    // can go on.
    VerInfo* group = Resmgr->GetVerInfo(Consts::RES_GROUP_CONFIG());
    if (!group) {
        if (finish) finish();
        return;
    }
    // Tables are small: every cached copy is checked before it is trusted.
    Resmgr->CheckCachedCopies(group->group);
    struct Pending {
        int count = 0;
        Finish finish;
    };
    // Shared by the read callbacks, which can run after this method has returned.
    auto pending = std::make_shared<Pending>();
    pending->finish = std::move(finish);
    auto stored = [this, pending](std::optional<eng::Bytes> bytes, const std::string& tag, const std::string& error) {
        StoreTable(tag, bytes, error);
        // Counted whether readable or not, so finish always runs once.
        if (--pending->count <= 0 && pending->finish) pending->finish();
    };
    for (const auto& [name, info] : group->listfiles) {
        ++pending->count;
        try {
            // Without a usable copy here the app's file is not the listed one: the server's comes first.
            if (info->state == ResState_UseRemote)
                Resmgr->LoadAssetByteAsync(group->group, name, name, stored, nullptr);
            else info->BeginLoadAssetByte(name, stored);
        } catch (const std::exception& e) {
            eng::Log::Error("(Res) table file cannot be read: " + name + ": " + e.what());
            // A read that threw is taken off the count here, since no callback is expected for it.
            --pending->count;
        }
    }
    // With an empty group, or when every read threw, no callback is left to run finish.
    if (pending->count == 0 && pending->finish) pending->finish();
}

// name is the key exactly as the version list has it, with the encoded file name; the LoadText
// methods build the same form before they look it up.
bool ResourceManager::StoreTable(const std::string& name, const std::optional<eng::Bytes>& bytes,
                                 const std::string& error) {
    if (!bytes || bytes->empty()) {
        eng::Log::Error("(Res) table file cannot be read: " + name + (error.empty() ? "" : ": " + error));
        return false;
    }
    try {
        // The right side is evaluated before the map is touched, so a failed decryption leaves no
        // empty entry that would later pass for a loaded table. Text stored earlier under the name
        // stays too.
        loadedTexts[name] = Encryption::DecodeUtf8(Encryption::Decrypt(*bytes, Consts::EncryptionKey()));
        return true;
    } catch (const std::exception& e) {
        eng::Log::Error("(Res) table file cannot be decrypted: " + name + ": " + e.what());
        return false;
    }
}

void ResourceManager::BackgroudUpdate() {
    // The list is a copy that shares ownership of its entries, so starting downloads cannot
    // disturb the loop.
    for (const auto& info : Resmgr->GetNeedDownloadRes({Consts::RES_GROUP_CONFIG()})) {
        // Taking over a download the table reader waits for would leave the reader unanswered.
        if (Resmgr->IsQueued(Resmgr->RemoteUrl(info->group + "/" + info->name))) continue;
        info->Download(
            [](ResInfo&, const std::string& error) {
                // Failures are only logged; tables already in loadedTexts are not touched by this
                // update.
                if (!error.empty()) GameLog::Info(error);
            },
            nullptr, true);
        eng::Log::Info("Backgroud Update File Is " + info->FileName);
    }
}

// Looks in memory only and never starts a load. "config/items" becomes "config/items.txt", then
// its last part is swapped for the encoded name to form the key.
std::optional<std::string> ResourceManager::LoadText(const std::string& file) const {
    std::string path = file.ends_with(".txt") ? file : file + ".txt";
    std::string part = FileNamePart(path);
    auto found = loadedTexts.find(ReplaceFileName(path, part, Consts::GetBase64Name(part)));
    if (found == loadedTexts.end()) return std::nullopt;
    return found->second;
}

// Unlike the overload above, this one adds no ".txt", so file must carry its extension. A text
// already in memory is answered before the call returns.
void ResourceManager::LoadText(const std::string& file, TextCallback onload, ProgressCallback onProgress) {
    std::string part = FileNamePart(file);
    std::string name = ReplaceFileName(file, part, Consts::GetBase64Name(part));
    if (auto found = loadedTexts.find(name); found != loadedTexts.end()) {
        onload(found->second, "");
        if (onProgress) onProgress(1.0f);
        return;
    }
    Resmgr->LoadAssetByteAsync(
        Consts::RES_GROUP_RES, name, "",
        [this, name, onload](std::optional<eng::Bytes> bytes, const std::string&, const std::string& error) {
            // Two loads of one name can overlap. The first to arrive stores the text and calls its
            // onload; a later one stops here, as does a load that brought no bytes, and its onload
            // is not called.
            if (!bytes || bytes->empty() || loadedTexts.contains(name)) return;
            if (StoreTable(name, bytes, error)) onload(loadedTexts.at(name), error);
        },
        std::move(onProgress));
}

// The text is handed over as a copy, because the request ends with the routine. An error, a
// time-out or an answer above 256 KiB (262144 bytes) gives an empty optional.
eng::Routine ResourceManager::IEUrlDownload(std::string url, std::function<void(std::optional<std::string>)> onload,
                                            int timeout) {
    return Fetch(
        std::move(url),
        [onload = std::move(onload)](const eng::WebRequest* request) {
            onload(request ? std::optional<std::string>(request->text()) : std::nullopt);
        },
        timeout, kPlainTextMaxBytes);
}

void ResourceManager::urlDownload(std::string url, std::function<void(std::optional<std::string>)> onload,
                                  int timeout) {
    StartCoroutine(IEUrlDownload(std::move(url), std::move(onload), timeout));
}

// Runs with neither a time-out nor a size limit. file goes into the address as given, without the
// escaping that RemoteUrl applies.
eng::Routine ResourceManager::NoteDownload(std::string file, std::function<void(std::optional<eng::Bytes>)> onload) {
    return Fetch(ResmgrNative::FillUrl(remoteUrl, "resources/" + file),
                 [onload = std::move(onload)](const eng::WebRequest* request) {
                     onload(request ? std::optional<eng::Bytes>(request->bytes()) : std::nullopt);
                 });
}

// The whole file is fetched before it is decoded, so nothing can play while it is still arriving;
// a failed request gives a null clip.
eng::Routine ResourceManager::AudioDownload(std::string file,
                                            std::function<void(std::shared_ptr<eng::AudioClip>)> onload) {
    return Fetch(ResmgrNative::FillUrl(remoteUrl, "resources/" + file),
                 [onload = std::move(onload)](const eng::WebRequest* request) {
                     onload(request ? eng::AudioClip::LoadMemory(request->bytes(), eng::kDefaultOutputRate) : nullptr);
                 });
}

// Makes the key for loadedAudio. A name ending in ".mp3" is taken as a full path and modId is
// ignored; anything else is turned into a path for that modId.
std::string ResourceManager::AudioPathOf(int modId, const std::string& file) {
    return file.ends_with(".mp3") ? file : Consts::GetAudioPath(modId, file);
}

void ResourceManager::LoadAudio(int modId, const std::string& file, ClipCallback onload, ProgressCallback onProgress) {
    std::string audioPath = AudioPathOf(modId, file);
    eng::Log::Info("音频加载");
    auto stored = loadedAudio.find(audioPath);
    // A stored clip of zero length does not count as loaded and falls through to the reload below.
    if (stored != loadedAudio.end() && stored->second && stored->second->length() > 0) {
        onload(stored->second, "");
        if (onProgress) onProgress(1.0f);
        return;
    }
    // Usable clips have returned by now, so an existing entry here is a bad one. The flag makes
    // LoadAssetAudioAsync download again instead of reading the same copy.
    bool reload = stored != loadedAudio.end();
    if (reload) eng::Log::Info("音频重新加载");
    // Only the stem is encoded and the extension stays: for "x/12.mp3" the "12" is replaced and
    // ".mp3" is kept.
    std::string stem = std::filesystem::path(FileNamePart(audioPath)).stem().string();
    std::string path = ReplaceFileName(audioPath, stem, Consts::GetBase64Name(stem));
    Resmgr->LoadAssetAudioAsync(
        Consts::RES_GROUP_RES, path, "", reload,
        [this, audioPath, onload](std::shared_ptr<eng::AudioClip> clip, const std::string&, const std::string& error) {
            if (!clip) {
                eng::Log::Info("音频资源没有");
                return onload(nullptr, error);
            }
            // Stored under the plain path and not the encoded one, since the lookups use
            // AudioPathOf. A failed load stores nothing, so the next call tries again.
            loadedAudio[audioPath] = clip;
            eng::Log::Info("音频加载到了返回");
            onload(clip, error);
        },
        std::move(onProgress));
}

// Memory only: null means not loaded yet and starts nothing.
std::shared_ptr<eng::AudioClip> ResourceManager::LoadAudio(int modId, const std::string& file) const {
    auto found = loadedAudio.find(AudioPathOf(modId, file));
    return found == loadedAudio.end() ? nullptr : found->second;
}

bool ResourceManager::IsLoaded(int modId, const std::string& file) const { return LoadAudio(modId, file) != nullptr; }

// Tests only that the key is there, so a clip of zero length counts as loaded.
bool ResourceManager::IsLoadAudio(int modId, int songId) const {
    return loadedAudio.contains(AudioPathOf(modId, std::to_string(songId)));
}

// Takes file as the key unchanged, which matches how LoadLocalSound stores its clips; AudioPathOf
// plays no part.
std::shared_ptr<eng::AudioClip> ResourceManager::LoadSound(const std::string& file) const {
    auto found = loadedAudio.find(file);
    return found == loadedAudio.end() ? nullptr : found->second;
}

void ResourceManager::LoadLocalSound(const std::string& file,
                                     std::function<void(std::shared_ptr<eng::AudioClip>)> onload) {
    auto clip = eng::AudioClip::LoadFile(eng::Paths::resourcesPath() / file, eng::kDefaultOutputRate);
    // The first clip stored under a name stays. Later calls read the disk again and hand over
    // their own new clip, while LoadSound keeps returning the first.
    if (clip && !loadedAudio.contains(file)) loadedAudio[file] = clip;
    onload(clip);
}

// Despite the callbacks nothing is loaded: the answer comes at once from memory, with a null clip
// when the audio was not loaded before, and progress is 1 either way.
void ResourceManager::LoadLocalAudio(int modId, const std::string& file, ClipCallback onload,
                                     ProgressCallback onProgress) {
    onload(LoadAudio(modId, file), "");
    if (onProgress) onProgress(1.0f);
}
