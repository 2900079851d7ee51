#pragma once
#include <string>
#include <vector>

// `vormel-content gen [--src content] [--out build/content] [--force]`
int RunGen(const std::vector<std::string>& args);
