/*
 * Fetches the server's index and then the lists of those requested groups whose server version is
 * above the local one. BeginInit starts the index request, OnVerAll picks the groups, and OnGroup
 * checks and parses each list as it arrives. Requests under way are counted in _outstanding, and
 * Report passes the result on when none remain. LocalVersion later reads groups to decide which
 * files to mark.
 */
#include "game/resources/RemoteVersion.h"

#include <fmt/format.h>

#include <utility>

#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/text/Utf8.h"
#include "game/core/Consts.h"
#include "game/resources/ManifestText.h"
#include "game/resources/ResmgrNative.h"

RemoteVersion::Group::Group(std::string group, std::string hash, int filecount)
    : group(std::move(group)), hash(std::move(hash)), filecount(filecount) {}

// Keeps the version from the list's header, which OnGroup compares with the index, and stores
// files by name, so a repeated name leaves the later entry.
void RemoteVersion::Group::Read(const std::string& text) {
    ManifestText::ReadGroupList(
        text, group, [this](int v, int) { ver = v; },
        [this](ManifestText::FileEntry entry) {
            files[entry.name] = FileInfo{entry.name, entry.hash, entry.size};
        },
        "(ver)remote " + group + ".ver.txt");
}

// Logs the raw lines, enters one Group per index line, then logs the parsed groups. The new groups
// have no files yet; those come with OnGroup.
void RemoteVersion::ReadVerAll(const std::string& text) {
    int logged = 0;
    for (const std::string& line : ManifestText::Lines(text)) {
        // Ten lines are logged; with eleven or more, the loop stops at the eleventh.
        if (logged++ == ManifestText::kLoggedLines) break;
        eng::Log::Info("(ver)Server Down File Data--------->" + line);
    }
    ManifestText::ReadAllVersions(
        text, ver,
        [this](const std::string& name, const std::string& hash, int count) {
            groups.insert_or_assign(name, Group(name, hash, count));
        },
        "(ver)remote " + Consts::FILE_VERSION());
    logged = 0;
    for (const auto& [name, group] : groups) {
        if (logged++ == ManifestText::kLoggedLines) break;
        eng::Log::Info(fmt::format("(ver)Server Down File ----Count = {0}, Hash = {1}, Ver = {2}", group.filecount,
                                   group.hash, ver));
    }
}

void RemoteVersion::BeginInit(LoadCallback onload, std::vector<std::string> requested) {
    _onload = std::move(onload);
    _requested = std::move(requested);
    try {
        Fetch(Consts::FILE_VERSION(), "", [this](eng::WebRequest& request, const std::string&) { OnVerAll(request); });
    } catch (const std::exception& e) {
        // A throw while the request is being started also reaches onload, as an error text, so the
        // caller is not left waiting.
        Report(std::string("fecth url failure: ") + e.what());
    }
}

void RemoteVersion::Fetch(const std::string& path, const std::string& tag, ResmgrNative::LoadCallback onLoad) {
    ResmgrNative& native = ResmgrNative::Instance();
    native.LoadFromRemote(path, tag, std::move(onLoad), nullptr, false)->maxBytes = native.manifestLimit;
}

void RemoteVersion::OnVerAll(eng::WebRequest& request) {
    eng::Log::Info("ssss  error " + request.error());
    if (!request.error().empty()) return Report(request.error());
    std::string text = request.text();
    if (text.empty()) return Report("");
    text = eng::Utf8::StripBom(text);
    eng::Log::Info("(ver)Server Version Down--------->>" + ManifestText::Head(text));
    ReadVerAll(text);
    // Local state is optional here: without it each requested group the server lists is fetched.
    const LocalVersion* local = ResmgrNative::Instance().verLocal.get();
    for (const auto& group : _requested) {
        if (!groups.contains(group)) {
            eng::Log::Warning("(ver)指定的group:" + group + " 在资源服务器上不存在");
            continue;
        }
        // The test uses the group's own listverid. With the server at 7, a group at 7 is skipped
        // and one at 6 is fetched, even if the two were last updated in different runs. A skipped
        // group stays in groups with no files and failed unset, which CompareGroup takes as
        // nothing to mark.
        if (local && local->groups.contains(group) && ver <= local->groups.at(group).listverid) {
            eng::Log::Info("(ver)group未改变:" + group);
            continue;
        }
        ++_outstanding;
        Fetch(group + ".ver.txt", group,
              [this](eng::WebRequest& groupRequest, const std::string& tag) { OnGroup(tag, groupRequest); });
    }
    // With no request under way OnGroup will not run, so the result has to be reported from here.
    if (_outstanding == 0) Report("");
}

// Handles one group's list. A bad list marks only its own group as failed, and the overall result
// is still "", so the other groups can be updated. Each path reaches the countdown at the end,
// without which onload would not be called.
void RemoteVersion::OnGroup(const std::string& group, eng::WebRequest& request) {
    if (!request.error().empty()) {
        eng::Log::Warning("下载" + request.url() + "错误");
        groups.at(group).failed = true;
    } else if (eng::Hash::Sha1Base64(request.bytes()) != groups.at(group).hash) {
        // An error page or a damaged list would be stored as this version's list, and the next
        // start would take the group as unchanged.
        eng::Log::Warning("(ver)group list does not match its hash in " + Consts::FILE_VERSION() + ": " + group);
        groups.at(group).failed = true;
    } else {
        eng::Log::Info("Remote Version 匹配:" + group);
        Group& entry = groups.at(group);
        // The byte order mark is stripped only for parsing; the hash above was taken over the
        // bytes as received. Version and count mismatches are logged and the list is still used.
        entry.Read(eng::Utf8::StripBom(request.text()));
        if (entry.ver != ver) eng::Log::Info("[ResourceManager] Remote Ver 不匹配:" + group);
        if (entry.filecount != static_cast<int>(entry.files.size()))
            eng::Log::Info("[ResourceManager] Remote FileCount 不匹配:" + group);
    }
    if (--_outstanding <= 0) Report("");
}

void RemoteVersion::Report(const std::string& error) {
    if (_reported) return;
    // Set before the callback runs, so a call to Report from inside it returns at once.
    _reported = true;
    if (_onload) _onload(error);
}
