#pragma once
#include <string>
#include <vector>

// `vormel-content sync --streaming DIR --data-dir DIR --server URL [--config FILE] [--timeout S]`:
// runs a client's boot against a deployment and prints what it fetched.
int RunSync(const std::vector<std::string>& args);
