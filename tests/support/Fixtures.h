#pragma once
#include <filesystem>

namespace testsupport {

// Files made with the command-line tools (see its README), read by tests that check our code
// against them.
inline const std::filesystem::path kFixtures = VORMEL_SOURCE_DIR "/tests/fixtures";

}  // namespace testsupport
