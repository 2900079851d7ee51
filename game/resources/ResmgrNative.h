#pragma once
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Bytes.h"
#include "game/core/Singleton.h"
#include "game/resources/DownTask.h"
#include "game/resources/LocalVersion.h"
#include "game/resources/RemoteVersion.h"
#include "game/resources/ResInfo.h"
#include "game/resources/TaskState.h"

class DownTaskRunner;

// The core of resource delivery: the version state, a queue of file requests served by at most
// taskMaxCount web requests, and the rule that picks the packaged, cached or server copy of a
// file. Its Update() is driven once per frame by ResourceManager; every completion comes from there.
class ResmgrNative : public Singleton<ResmgrNative> {
public:
    using InitCallback = std::function<void(const std::string& error)>;
    using LoadCallback = DownTask::LoadCallback;
    using ProgressCallback = DownTask::ProgressCallback;
    using CacheBytesCallback = std::function<void(std::optional<eng::Bytes> bytes, const std::string& tag)>;

    ~ResmgrNative();

    void BeginInit(std::string remoteURL, InitCallback onInit, std::vector<std::string> groups, bool checkRemote,
                   int taskMaxCount);
    void InitRemote(InitCallback onInit, std::vector<std::string> groups);
    void SetCacheUrl(std::string url) { cacheurl = std::move(url); }

    // A second Load of a queued or running url takes over its callbacks. Each returns the
    // queued task, so the caller may bound it further.
    std::shared_ptr<DownTask> Load(const std::string& url, const std::string& path, const std::string& tag,
                                   LoadCallback onLoad, ProgressCallback onProgress, bool remote);
    std::shared_ptr<DownTask> LoadFromStreamingAssets(const std::string& path, const std::string& tag,
                                                      LoadCallback onLoad);
    std::shared_ptr<DownTask> LoadFromStreamingAssetsCache(const std::string& path, const std::string& tag,
                                                           LoadCallback onLoad);
    std::shared_ptr<DownTask> LoadFromRemote(std::string path, const std::string& tag, LoadCallback onLoad,
                                             ProgressCallback onProgress, bool download);
    // The address LoadFromRemote asks for path.
    std::string RemoteUrl(std::string path) const;
    // Queued or running.
    bool IsQueued(const std::string& url) const { return taskList.contains(url); }
    // The server format with every "{0}" replaced by path. Plain text replacement: the format is
    // a setting, and braces of its own must not break the boot.
    static std::string FillUrl(const std::string& format, const std::string& path);
    std::optional<eng::Bytes> LoadFromCacheDirect(const std::string& path) const;
    void SaveToCache(const std::string& path, const eng::Bytes& bytes) const;
    // Served by Update, one per frame at most.
    void LoadBytesFromCache(const std::string& path, const std::string& tag, CacheBytesCallback onLoad);
    // Fires once, on the first Update with nothing queued or running.
    void WaitForTaskFinish(std::function<void()> finish);
    void ClearTask(const std::string& exclude);
    int taskCount() const { return static_cast<int>(task.size()); }
    int runnerCount() const { return static_cast<int>(runners.size()); }

    bool CheckGroupExist(const std::string& group) const;
    bool CheckResInfoExist(const std::string& group, const std::string& path) const;
    // Listed with a usable copy in the app or the cache.
    bool CheckFileExist(const std::string& group, const std::string& path) const;
    bool CheckFileExistCache(const std::string& group, const std::string& path) const;
    VerInfo* GetVerInfo(const std::string& group) const;
    std::shared_ptr<ResInfo> GetResInfo(const std::string& group, const std::string& path) const;
    std::vector<std::shared_ptr<ResInfo>> GetNeedDownloadRes(const std::vector<std::string>& groups) const;
    // Throws std::runtime_error for a group missing from the version list.
    void Download(const std::string& group, const std::string& path, ResInfo::DownCallback onDown,
                  ResInfo::ProgressCallback onProgress);
    // Reads every cached copy of the group: one that is gone or differs from its list entry is
    // replaced by the packaged copy when that matches the entry, else marked for download again.
    // A packaged copy in use that differs from its packaged list is marked for download too, and
    // is then read from the server, not the app.
    void CheckCachedCopies(const std::string& group);

    void LoadAssetTextAsync(const std::string& group, const std::string& path, const std::string& tag,
                            ResInfo::TextCallback onLoad, ResInfo::ProgressCallback onProgress);
    void LoadAssetByteAsync(const std::string& group, const std::string& path, const std::string& tag,
                            ResInfo::BytesCallback onLoad, ResInfo::ProgressCallback onProgress);
    void LoadAssetAudioAsync(const std::string& group, const std::string& path, const std::string& tag, bool isReload,
                             ResInfo::AudioCallback onLoad, ResInfo::ProgressCallback onProgress);
    void LoadAssetImageAsync(const std::string& group, const std::string& path, const std::string& tag,
                             ResInfo::ImageCallback onLoad, ResInfo::ProgressCallback onProgress);

    void Update();

    // The packaged and cache folders as paths; requests turn them into file:// URLs.
    std::string localurl;
    std::string remoteurl;
    std::string cacheurl;
    int taskMaxCount = 5;
    // Every request ends after this many seconds, data flowing or not.
    int requestTimeout = 60;
    // A manifest longer than this is refused as a failed fetch.
    uint64_t manifestLimit = 8u << 20;
    bool checkRemote = false;
    bool taskFinished = true;
    std::unique_ptr<LocalVersion> verLocal;
    std::unique_ptr<RemoteVersion> verRemote;
    TaskState taskState;

private:
    friend class Singleton<ResmgrNative>;
    ResmgrNative();

    struct FrameRead {
        std::string path;
        std::string tag;
        CacheBytesCallback onload;
    };

    void RunRemoteCheck(InitCallback onInit, std::vector<std::string> groups);
    // True when the packaged copy of a file read from the app is damaged: it is then marked for
    // download and no longer read from the app.
    bool DropDamagedPackagedCopy(ResInfo& info, const std::string& path);
    void StartRunners();
    void CompleteRunners();
    // Hands a finished or given-up request to its listeners and counts it done.
    void Deliver(DownTaskRunner& runner, const char* logFormat, std::string logged);
    void ServeFrameRead();
    void FireTaskFinish();

    std::deque<std::shared_ptr<DownTask>> task;
    std::list<std::unique_ptr<DownTaskRunner>> runners;
    std::deque<FrameRead> frametask;
    std::map<std::string, std::shared_ptr<DownTask>> taskList;
    std::vector<std::function<void()>> TaskFinish;
};
