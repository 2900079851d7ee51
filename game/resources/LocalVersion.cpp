/*
 * Builds the list of resource files the game can use, group by group, from the packaged manifests,
 * the cache manifests and a server check. BeginInit loads the packaged index, then the list of
 * each requested group it names, and once those requests are counted down merges the cache set
 * over the result and calls onInit. A cache set that is missing, unreadable or short of something
 * packaged is written anew from the state in memory. OnInitRemote comes after that, because it
 * compares the server's lists with the merged groups, marks what differs and saves the outcome.
 */
#include "game/resources/LocalVersion.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/text/Utf8.h"
#include "game/core/Consts.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ManifestText.h"
#include "game/resources/RemoteVersion.h"
#include "game/resources/ResmgrNative.h"

namespace {

std::string JoinPath(const std::string& folder, const std::string& file) { return folder + "/" + file; }

// Used for logging only: {"ui", "sound"} becomes "[ui,sound]" and an empty list "[]".
std::string GroupListText(const std::vector<std::string>& groups) {
    std::string text;
    for (const auto& group : groups) text += (text.empty() ? "" : ",") + group;
    return "[" + text + "]";
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

std::string LocalVersion::CacheFolder() { return ResmgrNative::Instance().cacheurl; }

// Two callbacks are chained here: _embedDone starts the cache merge once the packaged lists are
// in, and MergeLocalVer ends by running _onInit. Both steps use mGroups, so it is set first. The
// requests capture this, so the object must outlive them.
void LocalVersion::BeginInit(InitCallback onInit, std::vector<std::string> requested) {
    mGroups = std::move(requested);
    _onInit = std::move(onInit);
    InitEmbedVer(mGroups, [this] { MergeLocalVer(CacheFolder(), kCacheAllVersions, mGroups); });
}

// Loads the index first, because only its group lines tell which lists are packaged and which hash
// each should have. When the index fails, groups gets nothing from the package and the merge goes
// on with the cache alone. requested is captured by value since the caller's vector may be gone
// when the index arrives.
void LocalVersion::InitEmbedVer(const std::vector<std::string>& requested, InitCallback callback) {
    _embedDone = std::move(callback);
    LoadPackaged(Consts::FILE_VERSION(), "", [this, requested](eng::WebRequest& request, const std::string&) {
        if (!request.error().empty()) {
            eng::Log::Warning("(ver)" + Consts::FILE_VERSION() + ": " + request.error());
            return EmbedDone();
        }
        InitGroups(eng::Utf8::StripBom(request.text()));
        for (const auto& group : requested) {
            if (!groups.contains(group)) continue;
            // Counted before its request starts, so OnEmbedGroup never counts down a group that
            // was not yet counted.
            ++_outstanding;
            LoadPackaged(group + ".ver.txt", group, [this](eng::WebRequest& groupRequest, const std::string& tag) {
                OnEmbedGroup(tag, groupRequest.error(), groupRequest.bytes(), groupRequest.text());
            });
        }
        // Without a packaged list of any requested group the cache set still has to be merged.
        if (_outstanding == 0) {
            eng::Log::Warning("(ver)no requested group in " + Consts::FILE_VERSION());
            EmbedDone();
        }
    });
}

void LocalVersion::LoadPackaged(const std::string& path, const std::string& tag,
                                std::function<void(eng::WebRequest&, const std::string&)> onLoad) {
    ResmgrNative& native = ResmgrNative::Instance();
    native.LoadFromStreamingAssets(path, tag, std::move(onLoad))->maxBytes = native.manifestLimit;
}

// Takes in one packaged list and counts it as finished, whether it arrived or not; the last one
// releases the merge. A group whose list failed keeps its index entry without files.
void LocalVersion::OnEmbedGroup(const std::string& group, const std::string& error, const eng::Bytes& bytes,
                                const std::string& text) {
    if (!error.empty()) {
        eng::Log::Warning("(ver)" + group + ".ver.txt: " + error);
    } else {
        // The hash covers the raw bytes, before any byte order mark is stripped. A mismatch is
        // only logged and the packaged list is still read, unlike a server list, which
        // RemoteVersion refuses.
        if (eng::Hash::Sha1Base64(bytes) != groups.at(group).grouphash) eng::Log::Info("(Ver)hash 不匹配:" + group);
        InitGroupOne(eng::Utf8::StripBom(text), group);
    }
    if (--_outstanding > 0) return;
    eng::Log::Info("(ver)InitEmbedVer LoadFinish.");
    EmbedDone();
}

void LocalVersion::EmbedDone() {
    // The member is emptied before the callback runs, so a second call finds nothing to do and the
    // merge cannot start twice.
    auto done = std::exchange(_embedDone, nullptr);
    if (done) done();
}

// Sets ver from the index header and gives each listed group a fresh entry without files, the
// later line winning when a name repeats. It has to run before InitGroupOne, which looks its group
// up with at() and would throw for one not entered here.
void LocalVersion::InitGroups(const std::string& text) {
    ManifestText::ReadAllVersions(
        text, ver,
        [this](const std::string& name, const std::string& hash, int count) {
            groups.insert_or_assign(name, VerInfo(name, hash, count));
        },
        "(ver)" + Consts::FILE_VERSION());
}

// Fills one group from its packaged list. A version or file count that disagrees with the index is
// logged but does not stop the read, and listverid takes the list's own number, not the index's.
void LocalVersion::InitGroupOne(const std::string& text, const std::string& group) {
    VerInfo& info = groups.at(group);
    ManifestText::ReadGroupList(
        text, group,
        [&](int v, int c) {
            info.listverid = v;
            if (v != ver) eng::Log::Info("版本不匹配:" + group);
            if (c != info.groupfilecount) eng::Log::Info("文件数量不匹配:" + group);
        },
        [&](ManifestText::FileEntry entry) {
            // Recorded twice because the two records part ways later: the group's entry may be
            // replaced by a cache entry or changed by a download, while packagedFiles keeps the
            // packaged values. File "a.png" of group "ui" is stored under "ui/a.png".
            packagedFiles[group + "/" + entry.name] = {entry.hash, entry.size};
            info.listfiles[entry.name] = std::make_shared<ResInfo>(group, entry.name, entry.hash, entry.size);
        },
        "(ver)" + group + ".ver.txt");
}

void LocalVersion::MergeLocalVer(const std::string& path, const std::string& filename,
                                 const std::vector<std::string>& requested) {
    // A folder that cannot be created does not end the merge here; the existence check below
    // overwrites this error with its own result.
    std::error_code error;
    std::filesystem::create_directories(path, error);
    std::string file = JoinPath(path, filename);
    // Whatever the disk does, the merge ends and onInit runs.
    bool exists = std::filesystem::exists(file, error);
    if (error) eng::Log::Error("(ver)cache folder cannot be read: " + file + ": " + error.message());
    eng::Log::Info(file + "-----------" + (exists ? "True" : "False"));
    bool merged = false;
    try {
        // The file is read only when it exists. A false result and an exception both lead to the
        // rewrite below, and groups already merged before a throw stay merged.
        merged = exists && ReadLocalVer(path, filename, requested);
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("ReadLocalVer---------------------Error") + e.what());
    }
    if (!merged) {
        eng::Log::Info("SaveLocalVer---" + path + "--" + filename + "--" + GroupListText(requested));
        SaveLocalVer(path, filename, requested);
    }
    auto done = std::exchange(_onInit, nullptr);
    if (done) done();
}

// Merges the cache index over the packaged groups, one line at a time. A true result means the
// files on disk already match the merged state and need no rewrite.
bool LocalVersion::ReadLocalVer(const std::string& path, const std::string& filename,
                                const std::vector<std::string>& requested) {
    auto content = FileUtility::LoadFile(JoinPath(path, filename), true);
    if (!content) throw ManifestError("cannot read " + filename);
    for (const std::string& line : ManifestText::Lines(std::string(content->begin(), content->end()))) {
        if (ManifestText::IsHeader(line)) {
            // The cached version is compared for the log only; ver keeps the value read from the
            // packaged index.
            int cached = ManifestText::ParseAllVersionsHeader(line);
            if (cached < ver) eng::Log::Info("(ver)储存版本旧了,使用嵌入");
            if (cached > ver) eng::Log::Info("(ver)储存版本新，覆盖嵌入");
            continue;
        }
        auto fields = ManifestText::Fields(line, "|");
        // A short line discards the rest of the index through the exception, whereas a group that
        // cannot be used is skipped on its own. "ui|abc|12" gives group "ui", hash "abc" and a
        // count of 12.
        if (fields.size() < 3) throw ManifestError("too few fields: \"" + line + "\"");
        VerInfo vi(fields[0], fields[1], ManifestText::ParseInt(fields[2]));
        // The tests run in this order on purpose: the name must be requested and pass IsSafeGroup
        // before it becomes part of a path for ReadLocal. A skipped group keeps its packaged
        // entry, if it has one.
        if (!Contains(requested, vi.group) || !ManifestText::IsSafeGroup(vi.group) ||
            !vi.ReadLocal(JoinPath(path, vi.group + ".ver.txt"))) {
            eng::Log::Info("Group读取失败:" + vi.group);
            continue;
        }
        // A group the package does not list is merged against an empty entry, so nothing is copied
        // into it.
        VerInfo emb = groups.contains(vi.group) ? groups.at(vi.group) : VerInfo(vi.group, "", 0);
        int copied = 0;
        // The cache entry wins for a file both sides list, since it may describe a downloaded
        // copy; only files missing from the cache list are added. With a and b cached and b and c
        // packaged, c is added, b stays as cached and the count rises by one. The added ResInfo is
        // shared, not cloned.
        for (const auto& [name, info] : emb.listfiles) {
            if (vi.listfiles.contains(name)) continue;
            vi.listfiles[name] = info;
            ++vi.groupfilecount;
            ++copied;
        }
        eng::Log::Info("(ver)覆盖Group: " + vi.group + " local ver " + std::to_string(vi.listverid) + " " +
                       std::to_string(emb.listverid));
        bool packagedNewer = copied > 0 || emb.listverid > vi.listverid;
        if (packagedNewer) vi.listverid = emb.listverid;
        groups.insert_or_assign(vi.group, std::move(vi));
        if (packagedNewer) return false;
    }
    return true;
}

// Writes the group lists first and the index naming them last. The index is replaced as a whole,
// so it lists just the requested groups found in memory; version 5 with one group gives "Ver:5"
// followed by a line such as "ui|abc|12".
void LocalVersion::SaveLocalVer(const std::string& path, const std::string& filename,
                                const std::vector<std::string>& requested) {
    std::string text = "Ver:" + std::to_string(ver) + "\n";
    for (const auto& group : requested) {
        auto found = groups.find(group);
        if (found == groups.end()) {
            eng::Log::Warning("指定的Group:" + group + " 不存在于版本库中，无法保存");
            continue;
        }
        const VerInfo& info = found->second;
        info.SaveLocal(JoinPath(path, group + ".ver.txt"));
        text += info.group + "|" + info.grouphash + "|" + std::to_string(info.groupfilecount) + "\n";
    }
    FileUtility::SafeWriteAllText(JoinPath(path, filename), text);
    eng::Log::Info("(ver)SaveLocalVer 生成全部信息");
}

void LocalVersion::Save(const std::vector<std::string>& requested) {
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    SaveLocalVer(CacheFolder(), kCacheAllVersions, requested);
}

// Writes one group's list and leaves the index alone; an unknown group is ignored. ResInfo calls
// Save afterwards to bring the index up to date.
void LocalVersion::SaveGroup(const std::string& group) {
    auto found = groups.find(group);
    if (found == groups.end()) return;
    std::error_code ignored;
    std::filesystem::create_directories(CacheFolder(), ignored);
    found->second.SaveLocal(JoinPath(CacheFolder(), group + ".ver.txt"));
}

void LocalVersion::OnInitRemote(const RemoteVersion& remote) {
    eng::Log::Info("(ver)onInitRemote");
    // Set before Save so that the index header carries the server's version. Whether a group is
    // fetched again depends on its own listverid, not on this number.
    ver = remote.ver;
    int additions = 0;
    int updates = 0;
    for (const auto& group : mGroups) CompareGroup(group, remote, additions, updates);
    eng::Log::Info("[ResourceManager]Remote Addcount:" + std::to_string(additions) +
                   ", Updatecount:" + std::to_string(updates));
    Save(mGroups);
}

void LocalVersion::CompareGroup(const std::string& group, const RemoteVersion& remote, int& additions, int& updates) {
    auto remoteGroup = remote.groups.find(group);
    if (!groups.contains(group)) {
        if (remoteGroup == remote.groups.end()) {
            eng::Log::Warning("group:" + group + " 在服务器和本地均不存在");
            return;
        }
        // A group known only to the server starts out empty, so each file in its fetched list
        // counts as an addition below.
        groups.insert_or_assign(group, VerInfo(group, "", 0));
    }
    if (remoteGroup == remote.groups.end()) return;
    VerInfo& local = groups.at(group);
    const RemoteVersion::Group& server = remoteGroup->second;
    // Taking the server's version without its list would hide the update from every later start.
    if (server.failed) {
        eng::Log::Warning("(ver)group list not fetched, local state kept:" + group);
        return;
    }
    eng::Log::Info("[ResourceManager] Local version > Remote version " + group + " " + std::to_string(local.listverid) +
                   " remote " + std::to_string(remote.ver) + " count " + std::to_string(server.files.size()));
    // Equal versions go on past this test. RemoteVersion did not fetch such a group's list, so
    // files is empty and no file gets marked.
    if (remote.ver < local.listverid) {
        eng::Log::Info("(ResmgrNative) Local version > Remote version " + group);
        return;
    }
    local.grouphash = server.hash;
    local.listverid = remote.ver;
    // Files the server no longer lists are left as they are; this loop only marks and adds.
    for (const auto& [name, file] : server.files) {
        auto found = local.listfiles.find(name);
        if (found != local.listfiles.end()) {
            // Compared with the copy the entry holds, not with one it waits for, so a file still
            // awaiting an older update is marked again with the newest hash and size.
            if (found->second->hash == file.hash && found->second->size == file.length) continue;
            found->second->needupdate = true;
            // hash and size go on describing the old copy until the download succeeds. With 100
            // bytes held and 120 listed, size stays 100 and wantsize becomes 120.
            found->second->Want(file.hash, file.length);
            ++updates;
            eng::Log::Info("[Version] update:" + name);
            continue;
        }
        eng::Log::Info("[Version] add:" + name);
        auto info = std::make_shared<ResInfo>(group, name, file.hash, file.length);
        info->state = ResState_UseRemote;
        info->needupdate = true;
        // The entry already has the server's hash, but Wanted and ToCacheLine take a marked file's
        // expected copy from the want fields.
        info->Want(file.hash, file.length);
        local.listfiles[name] = info;
        ++local.groupfilecount;
        ++additions;
    }
}
