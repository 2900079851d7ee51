#pragma once
#include <string>
#include <vector>

// `vormel-content serve --root DIR --port N [--seconds S]`: serves DIR on 127.0.0.1 until Ctrl-C
// or for S seconds.
int RunServe(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const ServeUsage;
