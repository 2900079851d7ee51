#pragma once
#include <string>
#include <vector>

// `vormel-content tables --streaming DIR [--config FILE]`: decrypts the packaged tables of DIR,
// prints each table's row count and the mod lists in display order.
int RunTables(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const TablesUsage;
