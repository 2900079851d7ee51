/*
 * Checks the generated loops and reports through the exit code: 0 when the report lists no
 * failures, 1 when it lists some or the check throws, 2 for bad arguments. The report is printed
 * in full before the code is chosen.
 */
#include "app/vormel-content/CheckAudioCommand.h"

#include <filesystem>
#include <iostream>

#include "tools/gen/AudioCheck.h"

namespace {

constexpr const char* kUsage =
    "usage: vormel-content check-audio [--src DIR] [--out DIR]\n"
    "  --src DIR   content sources: tables and recipes (default: content)\n"
    "  --out DIR   the folder gen wrote the loops into (default: build/content)\n";

}  // namespace

const char* const CheckAudioUsage = kUsage;

int RunCheckAudio(const std::vector<std::string>& args) {
    std::filesystem::path src = "content", out = "build/content";
    for (size_t i = 0; i < args.size(); ++i) {
        // A flag that comes last has no value and falls through to the usage branch: with only
        // "--src", i + 1 is 1 and the size is 1.
        if (args[i] == "--src" && i + 1 < args.size()) src = args[++i];
        else if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
        else {
            std::cerr << kUsage;
            return 2;
        }
    }
    try {
        const gen::AudioReport report = gen::AudioCheck::Run(src, out);
        gen::AudioCheck::Print(report, std::cout);
        return report.failures.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "vormel-content check-audio: " << e.what() << "\n";
        return 1;
    }
}
