/*
 * Turns the arguments of one content build into an exit code. Options are laid over defaults, then
 * settings are loaded, so a run without a usable settings file ends before anything is built.
 * After a successful build the mod list warnings go to stderr and a summary of the two trees to
 * stdout. Bad arguments give 2, missing settings or a failed build 1.
 */
#include "app/vormel-content/BuildCommand.h"

#include <iostream>

#include "app/cli/ArgReader.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentSettings.h"
#include "tools/content/ModListCheck.h"

namespace {

constexpr const char* kUsage =
    "usage: vormel-content build [--src DIR] [--out DIR] [--bump] [--config FILE]\n"
    "  --src DIR      content sources (default: content)\n"
    "  --out DIR      output folder for StreamingAssets/ and server/ (default: build/content)\n"
    "  --bump         publish to server/ under a higher list version, keeping a shipped\n"
    "                 StreamingAssets/, so clients see an update\n"
    "  --config FILE  settings with the table key and app version (default: the usual vormel.toml)\n";

struct BuildArgs {
    ContentBuilder::Options options{"content", "build/content", false};
    std::filesystem::path config;
};

// The results of Value can be ignored: after an error Next() returns false, which ends the loop,
// and ok() reports it.
bool Parse(const std::vector<std::string>& args, BuildArgs& parsed) {
    cli::ArgReader in(args);
    while (in.Next()) {
        if (in.Is("--src")) in.Value(parsed.options.src);
        else if (in.Is("--out")) in.Value(parsed.options.out);
        else if (in.Is("--config")) in.Value(parsed.config);
        else if (in.Is("--bump")) parsed.options.bump = true;
        else in.Unknown();
    }
    return in.ok();
}

// The version and table count are printed only for a tree written in this run; a kept tree gets a
// note instead.
void PrintTree(const char* what, const ContentBuilder::Tree& tree, size_t tables) {
    std::cout << what << ": " << tree.root.string();
    if (tree.written) std::cout << " (list version " << tree.version << ", " << tables << " tables)\n";
    else std::cout << " (kept as shipped)\n";
}

}  // namespace

// The header's extern declaration gives this const external linkage; without that include it would
// be private here and the command table could not link to it.
const char* const BuildUsage = kUsage;

int RunBuild(const std::vector<std::string>& args) {
    BuildArgs parsed;
    if (!Parse(args, parsed)) {
        std::cerr << kUsage;
        return 2;
    }
    if (!ContentSettings::Load(parsed.config)) {
        std::cerr << "vormel-content build: no usable settings file (vormel.toml); see --config\n";
        return 1;
    }
    ContentBuilder builder(parsed.options);
    try {
        builder.Build();
    } catch (const std::exception& e) {
        std::cerr << "vormel-content build: " << e.what() << "\n";
        return 1;
    }
    // Warnings leave the exit code at 0.
    for (const std::string& warning : ModListCheck::Warnings(parsed.options.src))
        std::cerr << "vormel-content build: warning: " << warning << "\n";
    PrintTree("packaged", builder.packaged(), builder.tableCount());
    PrintTree("server", builder.server(), builder.tableCount());
    std::cout << "catalogue: sizes and hashes of " << builder.remoteFileCount() << " remote files\n";
    return 0;
}
