/*
 * Runs the audio check over a source and an output folder and prints its report. The exit code is
 * 0 without failures, 1 when the report lists some or the check throws, and 2 for bad arguments.
 */
#include "app/vormel-content/CheckAudioCommand.h"

#include <filesystem>
#include <iostream>

#include "tools/gen/AudioCheck.h"

int RunCheckAudio(const std::vector<std::string>& args) {
    std::filesystem::path src = "content", out = "build/content";
    for (size_t i = 0; i < args.size(); ++i) {
        // An option in last place has no value behind it and so falls through to the usage text.
        if (args[i] == "--src" && i + 1 < args.size()) src = args[++i];
        else if (args[i] == "--out" && i + 1 < args.size()) out = args[++i];
        else {
            std::cerr << "usage: vormel-content check-audio [--src DIR] [--out DIR]\n";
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
