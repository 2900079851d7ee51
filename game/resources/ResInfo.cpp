/*
 * Reads one resource file from wherever its state says the current copy is, and replaces that copy
 * through a download. The typed loaders all go through BeginLoad, which picks the packaged or the
 * cached source, and differ only in how they decode the result. Download asks Wanted which hash
 * and size to expect; on success OnDownloaded records the new copy, clears the update mark and, if
 * asked, saves the manifests. A file marked for update can still be read from its old copy in the
 * meantime.
 */
#include "game/resources/ResInfo.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/image/ImageCodec.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "game/resources/DownloadTaskHandler.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ManifestText.h"
#include "game/resources/ResmgrNative.h"

// Backslashes are turned only in the copy that gets split, so name stays as the manifest has it.
// "icons\red/a.png" gives the parts "icons", "red" and "a.png", the last being FileName.
// this->name is needed because the parameter of that name has been moved from.
ResInfo::ResInfo(std::string group, std::string name, std::string hash, int size)
    : group(std::move(group)), name(std::move(name)), size(size), hash(std::move(hash)) {
    std::string path = this->name;
    std::replace(path.begin(), path.end(), '\\', '/');
    PathList = ManifestText::Fields(path, "/");
    FileName = PathList.back();
}

std::string ResInfo::ToCacheLine() const {
    // The wanted size is passed on only for a marked file with a known hash; otherwise -1 tells
    // CacheLine that there is no copy to wait for.
    return ManifestText::CacheLine(
        {name, hash, size, flags(), wanthash, needupdate && !wanthash.empty() ? wantsize : -1});
}

void ResInfo::Want(std::string wantedHash, int wantedSize) {
    wanthash = std::move(wantedHash);
    wantsize = wanthash.empty() ? -1 : wantedSize;
}

void ResInfo::Download(DownCallback onDown, ProgressCallback onProgress, bool updateVerInfo) {
    // The callback holds this pointer, so the entry lives until the request ends even if its group
    // is replaced. It also means the object must be owned by a shared_ptr, or shared_from_this
    // throws.
    auto self = shared_from_this();
    auto task = ResmgrNative::Instance().LoadFromRemote(
        group + "/" + name, "",
        [self, onDown = std::move(onDown), updateVerInfo](eng::WebRequest& request, const std::string&) {
            std::string error = self->OnDownloaded(request, updateVerInfo);
            if (onDown) onDown(*self, error);
        },
        std::move(onProgress), true);
    // A size of -1 leaves the task without an expected hash and size.
    if (auto [wantedHash, wantedSize] = Wanted(); wantedSize >= 0) {
        task->wantHash = wantedHash;
        task->wantSize = wantedSize;
    }
    // Set after Wanted has run: an unmarked file expects its own listed hash, but with the mark
    // already set Wanted would look for want fields or a server list instead. The mark stays if
    // the download fails.
    needupdate = true;
}

// A mark carries the copy it waits for; a mark from before marks kept it has the server list of
// this run at best; an unmarked file is fetched as its list entry stands.
std::pair<std::string, int> ResInfo::Wanted() const {
    if (needupdate && wantsize >= 0) return {wanthash, wantsize};
    if (!needupdate) return {hash, hash.empty() ? -1 : size};
    // Reached by a marked file with no recorded want. Its own hash is no substitute, since that
    // describes the copy about to be replaced.
    const RemoteVersion* remote = ResmgrNative::Instance().verRemote.get();
    if (!remote || !remote->groups.contains(group)) return {"", -1};
    const auto& files = remote->groups.at(group).files;
    auto listed = files.find(name);
    if (listed == files.end()) return {"", -1};
    return {listed->second.hash, listed->second.length};
}

// Returns "" on success or the error text for the caller. The entry changes only after the checks
// have passed, so a failed download leaves hash, size and state describing the old copy.
std::string ResInfo::OnDownloaded(eng::WebRequest& request, bool updateVerInfo) {
    // A failed request keeps the file marked for update, and its caller hears why.
    if (request.result() != eng::WebResult::Success)
        return request.error().empty() ? "download failed: " + request.url() : request.error();
    // Every download streams through a DownloadTaskHandler, which hashed the file as it arrived;
    // a large file is not in the request's data.
    const auto& file = dynamic_cast<const DownloadTaskHandler&>(*request.downloadHandler());
    if (file.CurFileSize() == 0) return "下载size==0" + request.url();
    // Taken from the received file, not from the manifest, so the entry describes what was stored.
    size = static_cast<int>(file.CurFileSize());
    hash = file.FileHash();
    state = ResState_UseDownloaded;
    needupdate = false;
    // The mark and the want fields are cleared before saving; otherwise the cache line would ask
    // for the same download again at the next start.
    Want("", -1);
    if (updateVerInfo) {
        LocalVersion& local = *ResmgrNative::Instance().verLocal;
        // SaveGroup covers a group that is not among the requested ones, which Save alone would
        // not write.
        local.SaveGroup(group);
        local.Save();
    }
    return "";
}

// An empty tag becomes "group/name", so callbacks can always tell which file they got. needupdate
// plays no part in the choice of source. A file that has neither a packaged nor a downloaded copy
// throws here, before any request is made.
void ResInfo::BeginLoad(std::string& tag, RequestCallback onLoad) {
    if (tag.empty()) tag = group + "/" + name;
    std::string path = group + "/" + name;
    if (state & ResState_UseLocal) ResmgrNative::Instance().LoadFromStreamingAssets(path, tag, std::move(onLoad));
    else if (state & ResState_UseDownloaded)
        ResmgrNative::Instance().LoadFromStreamingAssetsCache(path, tag, std::move(onLoad));
    else throw std::runtime_error("这个资源不能加载");
}

// onLoad gets a null clip with an error text both when the request fails and when the data cannot
// be decoded. It is called without a check, so it must not be empty; the same holds for the other
// loaders.
void ResInfo::BeginLoadAssetAudio(std::string tag, AudioCallback onLoad) {
    eng::Log::Info("音频开始重新加载www资源");
    BeginLoad(tag, [onLoad = std::move(onLoad)](eng::WebRequest& request, const std::string& tag) {
        if (!request.error().empty()) {
            eng::Log::Error("音频加载失败");
            return onLoad(nullptr, tag, request.error());
        }
        std::string error;
        auto clip = eng::AudioClip::LoadMemory(request.bytes(), eng::kDefaultOutputRate, &error);
        if (!clip) {
            eng::Log::Error(fmt::format("(Res) Failed create asset Audio, tag: {0}", tag));
            return onLoad(nullptr, tag, error);
        }
        eng::Log::Info(fmt::format("(Res) Success create asset Audio, tag: {0}", tag));
        onLoad(clip, tag, "");
    });
}

// This callback has no error parameter, so a failed request shows only as a null image.
void ResInfo::BeginLoadAssetImage(std::string tag, ImageCallback onLoad) {
    BeginLoad(tag, [onLoad = std::move(onLoad)](eng::WebRequest& request, const std::string& tag) {
        if (!request.error().empty()) return onLoad(nullptr, tag);
        onLoad(eng::ImageCodec::DecodeMemory(request.bytes()), tag);
    });
}

void ResInfo::BeginLoadAssetByte(std::string tag, BytesCallback onLoad) {
    BeginLoad(tag, [onLoad = std::move(onLoad)](eng::WebRequest& request, const std::string& tag) {
        if (!request.error().empty()) return onLoad(std::nullopt, tag, request.error());
        // An empty file is logged yet still delivered, as zero bytes with no error; nullopt is
        // kept for a failed request.
        if (request.bytes().empty())
            eng::Log::Error(fmt::format("(Res) Failed create asset bundle from memory, tag: {0}", tag));
        onLoad(request.bytes(), tag, "");
    });
}

void ResInfo::BeginLoadTextAsset(std::string tag, TextCallback onLoad) {
    BeginLoad(tag, [onLoad = std::move(onLoad)](eng::WebRequest& request, const std::string& tag) {
        if (!request.error().empty()) return onLoad(std::nullopt, tag);
        onLoad(request.text(), tag);
    });
}

void ResInfo::BeginLoadString(std::string tag, TextCallback onLoad) {
    BeginLoadTextAsset(std::move(tag), std::move(onLoad));
}
