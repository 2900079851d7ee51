#pragma once
#include <string>
#include <vector>

// `vormel-content events --data-dir DIR [--tail N]`: prints the analytics outbox of a data folder
// in the order reported, one record per line.
int RunEvents(const std::vector<std::string>& args);
