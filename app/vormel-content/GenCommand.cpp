/*
 * Runs the content generator with options from the command line and prints whether it wrote files
 * or found the content up to date; both count as success. The tool's own identity travels with the
 * options, so the generator can tell a rebuilt program from the one that ran before.
 */
#include "app/vormel-content/GenCommand.h"

#include <filesystem>
#include <iostream>

#include "app/cli/ArgReader.h"
#include "tools/gen/ContentGenerator.h"

namespace {

// Size and time of this executable: a rebuilt tool redoes the content it made before.
std::string ToolIdentity() {
    // The error_code overloads keep a failed lookup from throwing, which matters because RunGen
    // calls this outside its try block. A file of 1000 bytes with a time count of 5 gives
    // "1000:5"; without a readable link the identity is empty.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "";
    const auto size = std::filesystem::file_size(self, ec);
    const auto time = std::filesystem::last_write_time(self, ec).time_since_epoch().count();
    return ec ? "" : std::to_string(size) + ":" + std::to_string(time);
}

constexpr const char* kUsage =
    "usage: vormel-content gen [--src DIR] [--out DIR] [--force]\n"
    "  --src DIR   content sources (default: content)\n"
    "  --out DIR   gets StreamingAssets/aa, cdn and the program's icons (default: build/content)\n"
    "  --force     regenerate even when the inputs are unchanged\n";

// Returns the exit code for bad arguments, so a caller can print the text and leave in one
// statement.
int Usage() {
    std::cerr << kUsage;
    return 2;
}

}  // namespace

const char* const GenUsage = kUsage;

int RunGen(const std::vector<std::string>& args) {
    gen::GenOptions options{"content", "build/content", ToolIdentity(), false};
    cli::ArgReader in(args);
    while (in.Next()) {
        if (in.Is("--src")) in.Value(options.src);
        else if (in.Is("--out")) in.Value(options.out);
        else if (in.Is("--force")) options.force = true;
        else in.Unknown();
    }
    if (!in.ok()) return Usage();
    try {
        const gen::GenReport r = gen::ContentGenerator::Run(options);
        if (r.skipped)
            std::cout << "gen: content up to date (" << r.files << " files, version " << r.catalogueVersion << ")\n";
        else
            std::cout << "gen: wrote " << r.files << " files, " << r.catalogueEntries << " catalogue entries, version "
                      << r.catalogueVersion << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "vormel-content gen: " << e.what() << "\n";
        return 1;
    }
}
