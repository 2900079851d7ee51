/*
 * Plays one boot's content update and turns what the resource manager ends up with into a report.
 * Run sets the paths and server address, starts the manager, then ticks frames until the tables
 * are read and the queue is empty or time runs out. Only then does it copy the manager's lists and
 * the captured log into the report. Failures derives every complaint from those copied fields, and
 * both ok and Print rely on it, so a new kind of failure belongs there.
 */
#include "tools/content/ClientSync.h"

#include <chrono>
#include <set>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
// Short frames: the queue completes one request per frame.
constexpr auto kFrame = std::chrono::milliseconds(1);
// Matched from the start of a line, blanks included, so it has to stay identical to the logged
// text: "ssss  error timeout" yields "timeout".
constexpr std::string_view kRemoteErrorLine = "ssss  error ";

// The remote check logs its outcome on this line; the boot path itself ignores it.
std::string RemoteError(const eng::LogCapture& log) {
    // Stays empty when no line matches; the loop runs on after a match, so the last one wins.
    std::string error;
    for (const auto& [kind, line] : log.lines())
        if (line.starts_with(kRemoteErrorLine)) error = line.substr(kRemoteErrorLine.size());
    return error;
}

const char* Where(ResState state) {
    switch (state) {
        case ResState_UseLocal: return "packaged";
        case ResState_UseDownloaded: return "cached";
        case ResState_UseRemote: return "server only";
        default: return "no copy";
    }
}

}  // namespace

bool ClientSync::Report::ok() const { return Failures().empty(); }

// Depends on the report's fields alone, so it can be called repeatedly and gives the same lines in
// the same order.
std::vector<std::string> ClientSync::Report::Failures() const {
    std::vector<std::string> failures;
    if (!finished) failures.push_back("timed out before the request queue was idle");
    if (!remoteError.empty()) failures.push_back("remote check failed: " + remoteError);
    else if (!listed) failures.push_back("the server's version list does not name group " + group);
    for (const auto& name : failedGroups) failures.push_back("group list not fetched: " + name);
    // A file gives at most one line, since pending is tested before unreadable. A fresh download
    // counts as readable although this run may not have loaded it.
    for (const auto& file : files) {
        if (file.needupdate || file.state == ResState_Error) failures.push_back("still to download: " + file.name);
        else if (!file.loaded && !file.downloaded) failures.push_back("not readable: " + file.name);
    }
    return failures;
}

ClientSync::Report ClientSync::Run(const Options& options) {
    // The packaged folder is read through file:// URLs, which need an absolute path.
    eng::Paths::Init(fs::absolute(options.dataDir), fs::absolute(options.streaming), {});
    eng::Settings::Set("content.server_url", options.server);
    // Has to exist before BeginInit, or the line RemoteError looks for could be logged uncaptured.
    eng::LogCapture log;
    eng::Engine engine;
    // Requests are polled from inside Tick, so they advance only while the loop below keeps
    // running.
    engine.AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });

    Report report;
    report.group = Consts::RES_GROUP_CONFIG();
    ResourceManager& manager = ResourceManager::Instance();
    ResmgrNative& native = ResmgrNative::Instance();
    std::set<std::string> marked;
    bool initDone = false;
    bool tablesRead = false;
    // The boot order: the version check reports, the tables are queued, then the background update.
    manager.BeginInit([&] {
        // The names are noted now because needupdate is read again after the update: a file marked
        // here and no longer needing one then is what this run fetched.
        for (const auto& info : native.GetNeedDownloadRes({report.group})) marked.insert(info->name);
        manager.LoadAllConfig([&] { tablesRead = true; });
        initDone = true;
    });

    // Frames follow the wall clock, so a stalled server meets the client's real 5-second limit.
    const auto deadline = Clock::now() + std::chrono::duration<double>(options.timeoutSeconds);
    // Each tick is given the measured time since the one before, not the nominal frame length,
    // because sleeping may take longer than asked.
    for (auto last = Clock::now(); last < deadline;) {
        std::this_thread::sleep_for(kFrame);
        const auto now = Clock::now();
        engine.Tick(std::chrono::duration<float>(now - last).count());
        last = now;
        // Empty counts alone prove nothing, as they may also be zero before the init callback has
        // queued any work; the two flags rule that out.
        report.finished = initDone && tablesRead && native.taskCount() == 0 && native.runnerCount() == 0;
        if (report.finished) break;
    }
    // The callbacks above hold references to locals of Run, so the pump is shut down while those
    // still exist.
    eng::WebRequestPump::Shutdown();

    report.remoteError = RemoteError(log);
    if (native.verRemote) {
        report.serverVersion = native.verRemote->ver;
        report.listed = native.verRemote->groups.contains(report.group);
        for (const auto& [name, group] : native.verRemote->groups)
            if (group.failed) report.failedGroups.push_back(name);
    }
    if (const VerInfo* group = native.GetVerInfo(report.group)) {
        report.listVersion = group->listverid;
        for (const auto& [name, info] : group->listfiles) {
            File file{name,
                      info->state,
                      info->needupdate,
                      marked.contains(name),
                      false,
                      manager.loadedTexts.contains(name),
                      info->size};
            // Filled last because it combines the other fields. A file cached by an earlier run is
            // also in the UseDownloaded state, but it is not marked and so does not count as
            // downloaded.
            file.downloaded = file.marked && !file.needupdate && file.state == ResState_UseDownloaded;
            report.files.push_back(file);
        }
    }
    return report;
}

void ClientSync::Print(const Report& report, std::ostream& out) {
    if (!report.remoteError.empty())
        out << "remote check: failed (" << report.remoteError << "), packaged and cached copies used\n";
    else if (!report.listed)
        out << "remote check: failed (server list version " << report.serverVersion << " does not name " << report.group
            << "), packaged and cached copies used\n";
    else out << "remote check: ok, server list version " << report.serverVersion << "\n";
    out << "group " << report.group << ": list version " << report.listVersion << ", " << report.files.size()
        << " files\n";
    // The flags add up as 0 or 1 per file.
    int downloaded = 0;
    int pending = 0;
    for (const auto& file : report.files) {
        downloaded += file.downloaded;
        pending += file.needupdate;
        out << "  " << file.name << "  " << Where(file.state) << ", " << file.size << " bytes"
            << (file.downloaded ? ", downloaded, read from the next start" : "")
            << (file.needupdate ? ", STILL TO DOWNLOAD" : "")
            << (file.loaded || file.downloaded ? "" : ", not readable") << "\n";
    }
    out << "summary: " << report.files.size() << " files, " << downloaded << " downloaded, " << pending
        << " still to download" << (report.finished ? "" : ", TIMED OUT before the queue was idle") << "\n";
    for (const auto& failure : report.Failures()) out << "FAILED: " << failure << "\n";
}
