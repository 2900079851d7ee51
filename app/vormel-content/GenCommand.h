#pragma once
#include <string>
#include <vector>

// `vormel-content gen [--src content] [--out build/content] [--force]`
int RunGen(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const GenUsage;
