#pragma once
#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace gentest {

// A small content folder: a variant pair (mods 1 and 2, 2 with eight default characters), a
// cross-promotion card, a UI recipe and one hand-written template. Loops are 2.4 s long.
class GenFixture {
public:
    GenFixture();

    const std::filesystem::path& src() const { return _src; }
    std::filesystem::path out(const std::string& name = "out") const { return _dir.path() / name; }
    std::filesystem::path aa(const std::string& name = "out") const { return out(name) / "StreamingAssets" / "aa"; }
    // Runs gen into out(name); forced, so every call really generates.
    void Generate(const std::string& name = "out") const;

    static constexpr float kLoopTime = 2.4f;

private:
    testsupport::TempDir _dir;
    std::filesystem::path _src;
};

}  // namespace gentest
