#pragma once
#include <string>
#include <vector>

// `vormel-content build [--src DIR] [--out DIR] [--bump] [--config FILE]`: encrypts the tables of
// DIR/tables into the packaged and server trees under the output folder, with their manifests.
int RunBuild(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const BuildUsage;
