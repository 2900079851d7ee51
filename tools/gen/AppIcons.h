#pragma once
#include <vector>

#include "tools/gen/GenOutput.h"
#include "tools/gen/ModContent.h"

namespace gen {

// The program's icons for the package, one PNG per size of the hicolor theme under
// out/icons/hicolor/NxN/apps/vormel.png, drawn from the first mod's stage and first performer.
// The game never loads them, so the catalogue does not list them.
class AppIcons {
public:
    static constexpr int Sizes[] = {16, 24, 32, 48, 64, 128, 256};

    // The planned writes throw std::runtime_error when cairo cannot write a PNG.
    static void Plan(GenOutput& output, const std::vector<ModContent>& mods);
};

}  // namespace gen
