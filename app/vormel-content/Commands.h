#pragma once
#include <string>
#include <vector>

// One subcommand of the content tool: `vormel-content NAME args...`.
struct Command {
    const char* name;
    const char* summary;
    const char* usage;  // "usage: vormel-content NAME ..." and a line for each option
    int (*run)(const std::vector<std::string>& args);
};

// Every subcommand, in the order `--help` lists them.
const std::vector<Command>& AllCommands();
