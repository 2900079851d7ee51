#pragma once
#include <string>
#include <vector>

// `vormel-content sync --streaming DIR --data-dir DIR --server URL [--config FILE] [--timeout S]`:
// runs a client's boot against a deployment and prints what it fetched.
int RunSync(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const SyncUsage;
