#include <iostream>
#include <string>
#include <vector>

#include "app/vormel/GameApp.h"
#include "app/vormel/Options.h"
#include "engine/log/Log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = Options::Parse(args, error);
    if (!options) {
        std::cerr << "vormel: " << error << "\n" << Options::Usage();
        return 2;
    }
    if (options->help) {
        std::cout << Options::Usage();
        return 0;
    }
    if (options->version) {
        std::cout << Options::Version();
        return 0;
    }
    // A player at the terminal sees the log's problems and where the files are; vormel.log has the rest.
    eng::Log::SetVerbose(options->verbose);
    const auto exeDir = std::filesystem::canonical("/proc/self/exe").parent_path();
    return GameApp(std::move(*options)).Run(exeDir);
}
