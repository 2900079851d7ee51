#pragma once
#include <string>
#include <vector>

// `vormel-content check-audio [--src content] [--out build/content]`
int RunCheckAudio(const std::vector<std::string>& args);
// Its usage line and what each option does, as `--help` prints them.
extern const char* const CheckAudioUsage;
