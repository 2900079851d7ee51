/*
 * Runs one client sync against a content server and prints its report, whether or not it
 * succeeded. The exit code is 0 for a report that is ok, 1 for one that is not or for missing
 * settings, and 2 for bad arguments.
 */
#include "app/vormel-content/SyncCommand.h"

#include <iostream>

#include "app/cli/ArgReader.h"
#include "tools/content/ClientSync.h"
#include "tools/content/ContentSettings.h"

namespace {

constexpr const char* kUsage =
    "usage: vormel-content sync --streaming DIR --data-dir DIR --server URL [--config FILE] [--timeout S]\n"
    "  --streaming DIR  the packaged tree a client ships (e.g. build/content/StreamingAssets)\n"
    "  --data-dir DIR   the client's data folder; its cache persists between runs\n"
    "  --server URL     the content server's base address (e.g. http://127.0.0.1:8765/server)\n"
    "  --timeout S      give up after S seconds (default 300)\n";

struct SyncArgs {
    ClientSync::Options options;
    std::filesystem::path config;
};

bool Parse(const std::vector<std::string>& args, SyncArgs& parsed) {
    // A reference, so the options read below land directly in the result.
    auto& o = parsed.options;
    cli::ArgReader in(args);
    while (in.Next()) {
        if (in.Is("--streaming")) in.Value(o.streaming);
        else if (in.Is("--data-dir")) in.Value(o.dataDir);
        else if (in.Is("--server")) in.Value(o.server);
        else if (in.Is("--config")) in.Value(parsed.config);
        else if (in.Is("--timeout")) in.Number(o.timeoutSeconds, "a number");
        else in.Unknown();
    }
    // The reader is given no minimum for --timeout, so 0 or -5 gets through it as a number and is
    // refused here. All three of the other options tested are required.
    return in.ok() && !o.streaming.empty() && !o.dataDir.empty() && !o.server.empty() && o.timeoutSeconds > 0;
}

}  // namespace

const char* const SyncUsage = kUsage;

int RunSync(const std::vector<std::string>& args) {
    SyncArgs parsed;
    if (!Parse(args, parsed)) {
        std::cerr << kUsage;
        return 2;
    }
    // The client's data folder is passed along with the config path, which the build and serve
    // commands do not do. Loading comes before the sync, so a failure here leaves the server
    // uncontacted.
    if (!ContentSettings::Load(parsed.config, parsed.options.dataDir)) {
        std::cerr << "vormel-content sync: no usable settings file (vormel.toml); see --config\n";
        return 1;
    }
    const ClientSync::Report report = ClientSync::Run(parsed.options);
    ClientSync::Print(report, std::cout);
    return report.ok() ? 0 : 1;
}
