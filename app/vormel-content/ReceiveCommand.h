#pragma once
#include <string>
#include <vector>

// `vormel-content receive --port N --db FILE [--seconds S]`: an analytics receiver on 127.0.0.1.
int RunReceive(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const ReceiveUsage;
