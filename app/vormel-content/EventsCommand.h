#pragma once
#include <string>
#include <vector>

// `vormel-content events --data-dir DIR [--tail N]`: prints the analytics outbox of a data folder
// in the order reported, one record per line.
int RunEvents(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const EventsUsage;
