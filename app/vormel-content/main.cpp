/*
 * Picks a subcommand by its first argument and returns that command's result as the exit code; an
 * empty command line or an unknown name prints the usage to stderr and returns 2.
 */
#include <iostream>
#include <string>
#include <vector>

#include "app/vormel-content/Commands.h"

namespace {

void Usage(std::ostream& out) {
    out << "usage: vormel-content COMMAND [options]\n";
    for (const Command& c : AllCommands()) out << "  " << c.name << "\t" << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        Usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    // The command gets only the arguments after its own name.
    for (const Command& c : AllCommands())
        if (args[0] == c.name) return c.run({args.begin() + 1, args.end()});
    std::cerr << "vormel-content: unknown command '" << args[0] << "'\n";
    Usage(std::cerr);
    return 2;
}
