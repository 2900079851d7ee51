#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/resources/VerInfo.h"

class RemoteVersion;
namespace eng {
class WebRequest;
}

// The packaged-plus-cache version state: the packaged manifests are read, the cache manifests
// merged over them (or written fresh from them), and a remote check may then update it.
class LocalVersion {
public:
    using InitCallback = std::function<void()>;
    static constexpr const char* kCacheAllVersions = "vercache.ver.txt";

    void BeginInit(InitCallback onInit, std::vector<std::string> groups);
    void Save(const std::vector<std::string>& groups);
    void Save() { Save(mGroups); }
    void SaveGroup(const std::string& group);

    void InitEmbedVer(const std::vector<std::string>& groups, InitCallback callback);
    void InitGroups(const std::string& text);
    void InitGroupOne(const std::string& text, const std::string& group);
    void MergeLocalVer(const std::string& path, const std::string& filename, const std::vector<std::string>& groups);
    void SaveLocalVer(const std::string& path, const std::string& filename, const std::vector<std::string>& groups);
    bool ReadLocalVer(const std::string& path, const std::string& filename, const std::vector<std::string>& groups);
    // Marks what the server has newer or extra and writes the cache set.
    void OnInitRemote(const RemoteVersion& remote);

    int ver = 0;
    std::vector<std::string> mGroups;
    std::map<std::string, VerInfo> groups;
    // Hash and size the packaged lists give, by group + "/" + name: what a packaged copy must be,
    // whatever the cache list now says of the file.
    std::map<std::string, std::pair<std::string, int>> packagedFiles;

private:
    void OnEmbedGroup(const std::string& group, const std::string& error, const eng::Bytes& bytes,
                      const std::string& text);
    void EmbedDone();
    // A packaged manifest, bounded by the manifest limit.
    void LoadPackaged(const std::string& path, const std::string& tag,
                      std::function<void(eng::WebRequest&, const std::string&)> onLoad);
    void CompareGroup(const std::string& group, const RemoteVersion& remote, int& additions, int& updates);
    static std::string CacheFolder();

    int _outstanding = 0;
    InitCallback _onInit;
    InitCallback _embedDone;
};
