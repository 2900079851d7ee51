/*
 * Picks the subcommand named by the first argument and hands it the rest, returning its exit code
 * as the program's own. General help, the version and a command's help are answered here without
 * running a command. An unknown name or an empty command line prints the general help to stderr
 * and returns 2.
 */
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "app/vormel-content/Commands.h"

namespace {

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// A command's usage line without its "usage: vormel-content " start.
std::string Synopsis(const Command& c) {
    std::string line(c.usage);
    // A text without a line break makes find return npos, the largest size, so the minimum keeps
    // the whole line.
    line.resize(std::min(line.size(), line.find('\n')));
    const std::string start = "usage: vormel-content ";
    return line.starts_with(start) ? line.substr(start.size()) : line;
}

void Usage(std::ostream& out) {
    out << "usage: vormel-content COMMAND [options]\n"
           "       vormel-content COMMAND --help    what each of the command's options does\n"
           "       vormel-content --help | --version\n"
           "commands:\n";
    for (const Command& c : AllCommands()) out << "  " << Synopsis(c) << "\n      " << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || IsHelp(args[0])) {
        // Help that was asked for is normal output; help shown because nothing was typed is an
        // error.
        Usage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    if (args[0] == "--version") {
        std::cout << "vormel-content " << VORMEL_VERSION << "\n";
        return 0;
    }
    for (const Command& c : AllCommands()) {
        if (args[0] != c.name) continue;
        // Help is recognised only directly after the command name; anywhere later it reaches the
        // command as an ordinary argument.
        if (args.size() > 1 && IsHelp(args[1])) {
            std::cout << c.usage;
            return 0;
        }
        // Drops the command name: "build --bump" passes on just "--bump".
        return c.run({args.begin() + 1, args.end()});
    }
    std::cerr << "vormel-content: unknown command '" << args[0] << "'\n";
    Usage(std::cerr);
    return 2;
}
