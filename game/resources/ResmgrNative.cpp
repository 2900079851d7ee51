/*
 * Decides which copy of a resource file is used and brings in the ones that are not at hand.
 * BeginInit loads the local version list and, if asked, merges the server's into it; the group and
 * file lookups read that merged list. The LoadAsset calls read a usable copy directly or go
 * through Download first. Load queues requests by URL, and Update, run once per frame, moves them
 * into runners, delivers what has ended and serves one waiting cache read. taskList indexes queued
 * and running requests alike, so it has to stay in step with both task and runners.
 */
#include "game/resources/ResmgrNative.h"

#include <filesystem>

#include "engine/core/Guard.h"
#include "engine/core/TextUtil.h"
#include "engine/core/Time.h"
#include "engine/crypto/Hash.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/net/UrlText.h"
#include "engine/net/WebRequest.h"
#include "game/core/Consts.h"
#include "game/core/GameLog.h"
#include "game/resources/DownTaskRunner.h"
#include "game/resources/FileUtility.h"

namespace {

bool Failed(const eng::WebRequest& request) { return request.result() != eng::WebResult::Success; }

}  // namespace

// cacheurl carries no trailing separator, so code that joins by hand adds its own, as
// CheckFileExistCache does.
ResmgrNative::ResmgrNative()
    : localurl(eng::Paths::streamingAssetsPath().string()),
      cacheurl((eng::Paths::persistentDataPath() / "vercache").string()) {
    // The resource manager is built first at boot; its download logs are wanted in every build,
    // so it opens the game log to the Debug level here rather than leaving it to a setting.
    GameLog::DebugLevel = EDebugLevel::Debug;
}

ResmgrNative::~ResmgrNative() = default;

// Replaces verLocal, so a pointer from an earlier GetVerInfo must not be used after this call.
// onInit runs once the local list is read or, with checkRemoteFlag set, once the remote check has
// ended as well.
void ResmgrNative::BeginInit(std::string remoteURL, InitCallback onInit, std::vector<std::string> groups,
                             bool checkRemoteFlag, int maxCount) {
    remoteurl = std::move(remoteURL);
    taskMaxCount = maxCount;
    checkRemote = checkRemoteFlag;
    verLocal = std::make_unique<LocalVersion>();
    // Mutable because onInit and groups are moved on to the remote check; a second run of this
    // lambda would pass on emptied values.
    verLocal->BeginInit(
        [this, onInit = std::move(onInit), groups]() mutable {
            eng::Log::Info("(ver)onInitLocal");
            if (!checkRemote) return onInit("");
            RunRemoteCheck(std::move(onInit), std::move(groups));
        },
        groups);
}

// Goes to the server whatever checkRemote says, and keeps the local list that is already loaded.
void ResmgrNative::InitRemote(InitCallback onInit, std::vector<std::string> groups) {
    RunRemoteCheck(std::move(onInit), std::move(groups));
}

void ResmgrNative::RunRemoteCheck(InitCallback onInit, std::vector<std::string> groups) {
    eng::Log::Info("(ver)initRemote");
    // InitRemote may come before BeginInit: OnInitRemote still needs an object to merge into, and
    // that object needs its group names. Groups set by an earlier BeginInit are kept.
    if (!verLocal) verLocal = std::make_unique<LocalVersion>();
    if (verLocal->mGroups.empty()) verLocal->mGroups = groups;
    verRemote = std::make_unique<RemoteVersion>();
    verRemote->BeginInit(
        [this, onInit = std::move(onInit)](const std::string& error) {
            // The merge comes before onInit, so the caller already sees the new file states. After
            // an error the local list stays as it was and onInit still runs, with the error.
            if (error.empty()) verLocal->OnInitRemote(*verRemote);
            onInit(error);
        },
        std::move(groups));
}

std::shared_ptr<DownTask> ResmgrNative::Load(const std::string& url, const std::string& path, const std::string& tag,
                                             LoadCallback onLoad, ProgressCallback onProgress, bool remote) {
    // One URL has at most one live task. If A loads a URL and B loads it again before it ends, B's
    // callbacks replace A's, A is not called, and the path, tag and download flag stay those of A.
    // taskcount is not raised, as no work was added.
    auto existing = taskList.find(url);
    if (existing != taskList.end()) {
        existing->second->onload = std::move(onLoad);
        existing->second->onProgress = std::move(onProgress);
        return existing->second;
    }
    auto queued = std::make_shared<DownTask>(url, path, tag, remote, std::move(onLoad), std::move(onProgress));
    // Copied when the task is queued, so a later change of requestTimeout reaches new tasks only.
    queued->timeoutSeconds = requestTimeout;
    taskList[url] = queued;
    task.push_back(queued);
    ++taskState.taskcount;
    return queued;
}

// Local files share the queue and the runner limit with downloads. The false marks them as no
// download, which lets ClearTask leave a running one alone.
std::shared_ptr<DownTask> ResmgrNative::LoadFromStreamingAssets(const std::string& path, const std::string& tag,
                                                                LoadCallback onLoad) {
    return Load(eng::UrlText::FileUrl(std::filesystem::path(localurl) / path), path, tag, std::move(onLoad), nullptr,
                false);
}

std::shared_ptr<DownTask> ResmgrNative::LoadFromStreamingAssetsCache(const std::string& path, const std::string& tag,
                                                                     LoadCallback onLoad) {
    return Load(eng::UrlText::FileUrl(std::filesystem::path(cacheurl) / path), path, tag, std::move(onLoad), nullptr,
                false);
}

std::shared_ptr<DownTask> ResmgrNative::LoadFromRemote(std::string path, const std::string& tag, LoadCallback onLoad,
                                                       ProgressCallback onProgress, bool download) {
    // Collapsed here as well as in RemoteUrl, because the task keeps the path too: "config//a.txt"
    // is stored as "config/a.txt".
    eng::ReplaceAll(path, "//", "/");
    return Load(RemoteUrl(path), path, tag, std::move(onLoad), std::move(onProgress), download);
}

// The result is also the key in taskList for remote loads. IsQueued finds a download only if it is
// asked with exactly this string, so both must keep using this method.
std::string ResmgrNative::RemoteUrl(std::string path) const {
    eng::ReplaceAll(path, "//", "/");
    // Only the path is escaped; the characters of the server format go through unchanged.
    return FillUrl(remoteurl, eng::UrlText::EscapePath(path));
}

std::string ResmgrNative::FillUrl(const std::string& format, const std::string& path) {
    std::string url = format;
    eng::ReplaceAll(url, "{0}", path);
    return url;
}

std::optional<eng::Bytes> ResmgrNative::LoadFromCacheDirect(const std::string& path) const {
    return FileUtility::LoadFile((std::filesystem::path(cacheurl) / path).string(), true);
}

void ResmgrNative::SaveToCache(const std::string& path, const eng::Bytes& bytes) const {
    FileUtility::SafeWriteAllBytes((std::filesystem::path(cacheurl) / path).string(), bytes);
}

// Nothing is read yet. The count raised here is matched by downloadcount when ServeFrameRead takes
// the entry.
void ResmgrNative::LoadBytesFromCache(const std::string& path, const std::string& tag, CacheBytesCallback onLoad) {
    frametask.push_back({path, tag, std::move(onLoad)});
    ++taskState.taskcount;
}

void ResmgrNative::WaitForTaskFinish(std::function<void()> finish) { TaskFinish.push_back(std::move(finish)); }

// Callers still pass a file to keep, but it has never narrowed what is cleared; callers rely on an
// empty queue afterwards.
void ResmgrNative::ClearTask(const std::string& /*exclude*/) {
    // The index entries go before the queue is emptied. One left behind would make the next Load
    // of that URL return a dead task instead of queuing a new one.
    for (const auto& queued : task) taskList.erase(queued->url);
    task.clear();
    for (auto it = runners.begin(); it != runners.end();) {
        if (!(*it)->task()->download) {
            ++it;
            continue;
        }
        // The URL is read through the runner, so this must come before the runner is erased.
        taskList.erase((*it)->task()->url);
        (*it)->Abort();
        it = runners.erase(it);
    }
}

// The order matters. Runners start first, so freed places are filled without losing a frame, and
// the finish test comes last, so a request queued by a callback in this frame still holds the
// finish back.
void ResmgrNative::Update() {
    taskFinished = false;
    StartRunners();
    CompleteRunners();
    ServeFrameRead();
    // Only file requests count here; cache reads waiting in frametask do not delay the finish
    // callbacks.
    if (task.empty() && runners.empty()) FireTaskFinish();
}

// With a limit of 5, three runners and four queued tasks, two start and two wait. A started task
// keeps its taskList entry, so a second Load still finds it while it runs.
void ResmgrNative::StartRunners() {
    while (static_cast<int>(runners.size()) < taskMaxCount && !task.empty()) {
        auto next = task.front();
        task.pop_front();
        runners.push_back(std::make_unique<DownTaskRunner>(std::move(next), cacheurl));
    }
}

// At most one request completes per frame; runners that give up are delivered as they go.
void ResmgrNative::CompleteRunners() {
    for (auto it = runners.begin(); it != runners.end();) {
        DownTaskRunner& runner = **it;
        eng::WebRequest& request = runner.www();
        if (request.isDone()) {
            if (Failed(request)) {
                // A part that already holds every byte (its last answer claimed more) is asked
                // past the end; the whole file is fetched again in this run.
                if (request.error().find("HTTP/1.1 416 Range") != std::string::npos) {
                    // After a successful restart the same runner stays in the list and is looked
                    // at again next frame. Otherwise the failure is delivered below like any
                    // other.
                    if (runner.StartOver()) {
                        ++it;
                        continue;
                    }
                    runner.CleanTemp();
                }
                runner.Abort();
            }
            Deliver(runner, "(GameLog)=> 下载完成 {0} : {1}", runner.task()->url);
            runners.erase(it);
            // Leaving here spreads the cost of callbacks over frames. Runners further down the
            // list get no progress call and no Update in this frame.
            return;
        }
        const DownTask& current = *runner.task();
        if (current.onProgress) {
            current.onProgress(request.downloadProgress());
            if (current.download)
                GameLog::Debug("(GameLog)=> 下载链接进度 {0} : {1}", current.path, request.downloadProgress());
        }
        // False means the runner carries on; true means it has given up, and its listeners are
        // told through the same Deliver as a finished request.
        if (!runner.Update(eng::Time::deltaTime())) {
            ++it;
            continue;
        }
        Deliver(runner, "(GameLog)=> 下载超过三次结束 {0} : {1}", runner.task()->path);
        it = runners.erase(it);
    }
}

void ResmgrNative::Deliver(DownTaskRunner& runner, const char* logFormat, std::string logged) {
    // Held here: the callbacks below may drop the task from every other owner.
    std::shared_ptr<DownTask> held = runner.task();
    // Removed before the callbacks run, so a listener that asks for the same URL again gets a new
    // task rather than joining the one that is ending.
    taskList.erase(held->url);
    ++taskState.downloadcount;
    const bool failed = Failed(runner.www());
    // Progress is reported before Complete, and a failed request reports 0 whatever share had
    // arrived.
    if (held->onProgress) held->onProgress(failed ? 0.0f : runner.www().downloadProgress());
    runner.Complete();
    if (held->download) GameLog::Debug(logFormat, logged, runner.www().downloadProgress());
}

void ResmgrNative::ServeFrameRead() {
    if (frametask.empty()) return;
    // Moved out and popped before the callback runs, so the callback may queue further reads;
    // those wait for a later frame.
    FrameRead read = std::move(frametask.front());
    frametask.pop_front();
    ++taskState.downloadcount;
    GameLog::Debug("FrameTaskBytes Update: " + read.path);
    eng::Guard::Run("cache read of " + read.path, [&] { read.onload(LoadFromCacheDirect(read.path), read.tag); });
}

void ResmgrNative::FireTaskFinish() {
    taskFinished = true;
    // The list is swapped for an empty one first. A callback that calls WaitForTaskFinish then
    // adds to the new list, to fire at a later idle Update, and does not change the list being
    // walked.
    auto finished = std::exchange(TaskFinish, {});
    for (auto& finish : finished) eng::Guard::Run("task finish", finish);
}

bool ResmgrNative::CheckGroupExist(const std::string& group) const {
    return verLocal && verLocal->groups.contains(group);
}

bool ResmgrNative::CheckResInfoExist(const std::string& group, const std::string& path) const {
    return GetResInfo(group, path) != nullptr;
}

// An unlisted file gives false. Of the states, UseLocal (1) and UseDownloaded (2) pass and
// UseRemote (3) does not; any other value passes as well.
bool ResmgrNative::CheckFileExist(const std::string& group, const std::string& path) const {
    auto info = GetResInfo(group, path);
    return info && info->state != ResState_UseRemote;
}

// Asks the disk and not the version list, so it can be true for a file the list does not name.
bool ResmgrNative::CheckFileExistCache(const std::string& group, const std::string& path) const {
    return std::filesystem::exists(cacheurl + "/" + group + "/" + path);
}

// The pointer leads into verLocal, which keeps ownership; null stands for an unknown group or a
// call before initialisation.
VerInfo* ResmgrNative::GetVerInfo(const std::string& group) const {
    if (!CheckGroupExist(group)) return nullptr;
    return &verLocal->groups.at(group);
}

std::shared_ptr<ResInfo> ResmgrNative::GetResInfo(const std::string& group, const std::string& path) const {
    VerInfo* info = GetVerInfo(group);
    if (!info) return nullptr;
    auto found = info->listfiles.find(path);
    return found == info->listfiles.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<ResInfo>> ResmgrNative::GetNeedDownloadRes(const std::vector<std::string>& groups) const {
    std::vector<std::shared_ptr<ResInfo>> result;
    for (const auto& group : groups) {
        VerInfo* info = GetVerInfo(group);
        if (!info) {
            eng::Log::Warning("指定的Group:" + group + " 不存在于版本库中");
            continue;
        }
        // Thumbs.db is a thumbnail cache that Windows leaves in folders, not game content.
        for (const auto& [name, file] : info->listfiles)
            if (file->needupdate && file->FileName != "Thumbs.db" && file->FileName != "thumbs.db")
                result.push_back(file);
    }
    return result;
}

void ResmgrNative::Download(const std::string& group, const std::string& path, ResInfo::DownCallback onDown,
                            ResInfo::ProgressCallback onProgress) {
    auto info = GetResInfo(group, path);
    if (!info) {
        VerInfo* ver = GetVerInfo(group);
        if (!ver) throw std::runtime_error("指定的Group:" + group + " 不存在于版本库中");
        // A file the list does not name gets an entry with no hash and size 0, so the server can
        // still be asked for it. Storing it lets later lookups find the same object, and
        // groupfilecount must grow with it.
        info = std::make_shared<ResInfo>(group, path, "", 0);
        info->state = ResState_UseRemote;
        ver->listfiles[path] = info;
        ++ver->groupfilecount;
    }
    info->Download(std::move(onDown), std::move(onProgress), true);
}

void ResmgrNative::CheckCachedCopies(const std::string& group) {
    VerInfo* ver = GetVerInfo(group);
    if (!ver) return;
    // The size is compared first, so the hash is worked out only for files of the right length. A
    // missing file never matches.
    auto matches = [](const std::optional<eng::Bytes>& bytes, const ResInfo& info) {
        return bytes && static_cast<int>(bytes->size()) == info.size && eng::Hash::Sha1Base64(*bytes) == info.hash;
    };
    bool changed = false;
    for (const auto& [name, info] : ver->listfiles) {
        const std::string path = group + "/" + name;
        // Runs before the state test below: a damaged packaged copy becomes UseRemote here and is
        // then skipped by that test.
        if (info->state == ResState_UseLocal) changed |= DropDamagedPackagedCopy(*info, path);
        if (info->state != ResState_UseDownloaded) continue;
        if (matches(LoadFromCacheDirect(path), *info)) continue;
        changed = true;
        auto packaged = FileUtility::LoadFile((std::filesystem::path(localurl) / path).string(), true);
        if (matches(packaged, *info)) {
            eng::Log::Warning("(Res) cached copy unreadable, packaged copy used: " + path);
            info->state = ResState_UseLocal;
            continue;
        }
        eng::Log::Warning("(Res) cached copy unreadable, downloaded again: " + path);
        // An entry already marked for update keeps the target it has; only a fresh one is asked
        // for with its own listed hash and size.
        if (!info->needupdate) info->Want(info->hash, info->size);
        info->needupdate = true;
        // A packaged copy that differs from the entry, perhaps an older one, still gives readers
        // something until the download arrives. With none at all, the server is the only source.
        info->state = packaged ? ResState_UseLocal : ResState_UseRemote;
    }
    // The lists are written only after a change, so a clean pass costs no writes.
    if (!changed) return;
    verLocal->SaveGroup(group);
    verLocal->Save();
}

// A missing packaged copy is left to the reader, which reports it.
bool ResmgrNative::DropDamagedPackagedCopy(ResInfo& info, const std::string& path) {
    // Compared with the packaged list and not with info, since info may already describe a newer
    // server file, which would make an intact packaged copy look damaged.
    auto listed = verLocal->packagedFiles.find(path);
    if (listed == verLocal->packagedFiles.end()) return false;
    auto packaged = FileUtility::LoadFile((std::filesystem::path(localurl) / path).string(), true);
    if (!packaged) return false;
    const auto& [hash, size] = listed->second;
    if (static_cast<int>(packaged->size()) == size && eng::Hash::Sha1Base64(*packaged) == hash) return false;
    eng::Log::Warning("(Res) packaged copy differs from its list, downloaded instead: " + path);
    if (!info.needupdate) info.Want(info.hash, info.size);
    info.needupdate = true;
    info.state = ResState_UseRemote;
    return true;
}

// An unknown group is answered through onLoad with no text, before Download could throw for it. A
// missing copy is downloaded first and read in the download's callback; a failed download also
// ends in onLoad.
void ResmgrNative::LoadAssetTextAsync(const std::string& group, const std::string& path, const std::string& tag,
                                      ResInfo::TextCallback onLoad, ResInfo::ProgressCallback onProgress) {
    if (!CheckGroupExist(group)) return onLoad(std::nullopt, tag);
    if (!CheckFileExist(group, path)) {
        auto next = [tag, onLoad](ResInfo& info, const std::string& error) {
            if (!error.empty()) return onLoad(std::nullopt, tag);
            info.BeginLoadTextAsset(tag, onLoad);
        };
        return Download(group, path, next, std::move(onProgress));
    }
    // The entry cannot be null here, because CheckFileExist has just found it.
    GetResInfo(group, path)->BeginLoadTextAsset(tag, std::move(onLoad));
    if (onProgress) onProgress(1.0f);
}

void ResmgrNative::LoadAssetByteAsync(const std::string& group, const std::string& path, const std::string& tag,
                                      ResInfo::BytesCallback onLoad, ResInfo::ProgressCallback onProgress) {
    if (!CheckGroupExist(group)) return onLoad(std::nullopt, tag, "不在本地Group中");
    if (!CheckFileExist(group, path)) {
        auto next = [tag, onLoad](ResInfo& info, const std::string& error) {
            if (!error.empty()) return onLoad(std::nullopt, tag, error);
            info.BeginLoadAssetByte(tag, onLoad);
        };
        return Download(group, path, next, std::move(onProgress));
    }
    GetResInfo(group, path)->BeginLoadAssetByte(tag, std::move(onLoad));
    // Reported as soon as the read has been started, so it does not say that the bytes have been
    // delivered.
    if (onProgress) onProgress(1.0f);
}

void ResmgrNative::LoadAssetAudioAsync(const std::string& group, const std::string& path, const std::string& tag,
                                       bool isReload, ResInfo::AudioCallback onLoad,
                                       ResInfo::ProgressCallback onProgress) {
    // isReload fetches the file again even when a usable copy exists. There is no group check
    // before this, so an unknown group ends in the exception thrown by Download.
    if (!CheckFileExist(group, path) || isReload) {
        auto next = [tag, path, onLoad](ResInfo& info, const std::string& error) {
            if (!error.empty()) return onLoad(nullptr, tag, error);
            info.BeginLoadAssetAudio(path, onLoad);
        };
        return Download(group, path, next, std::move(onProgress));
    }
    eng::Log::Info("音频开始加载已有资源");
    GetResInfo(group, path)->BeginLoadAssetAudio(path, std::move(onLoad));
    if (onProgress) onProgress(1.0f);
}

// Images are small and read in one go; the progress callback stays for the callers' signature.
void ResmgrNative::LoadAssetImageAsync(const std::string& group, const std::string& path, const std::string& tag,
                                       ResInfo::ImageCallback onLoad, ResInfo::ProgressCallback /*onProgress*/) {
    // As with audio, an unknown group reaches Download and throws; callers need a group from the
    // version list.
    if (!CheckFileExist(group, path)) {
        auto next = [tag, path, onLoad](ResInfo& info, const std::string& error) {
            if (!error.empty()) return onLoad(nullptr, tag);
            info.BeginLoadAssetImage(path, onLoad);
        };
        return Download(group, path, next, nullptr);
    }
    GetResInfo(group, path)->BeginLoadAssetImage(path, std::move(onLoad));
}
