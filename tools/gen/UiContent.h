#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/gen/CharacterLook.h"
#include "tools/gen/DemoTables.h"
#include "tools/gen/GenOutput.h"
#include "tools/gen/ModRecipe.h"
#include "tools/gen/UiRecipe.h"

namespace gen {

// Plans what the screens share: the interface atlases of the UI recipe (with mod covers and the
// promoted apps' pictures), the per-pair icon atlases, and the hand-written templates of
// content/templates, catalogued under their path ("LocalUI/Prefabs/Layers/TipWindow.prefab").
class UiContent {
public:
    struct Band {
        ModRecipe recipe;
        std::vector<CharacterLook> members;
    };

    static void PlanAtlases(GenOutput& output, const std::vector<UiAtlasRecipe>& atlases, const DemoTables& tables,
                            const std::map<std::string, Band>& coversByName);
    // looks: sound name -> performer look, for every mod sharing the atlas number.
    static void PlanIconAtlas(GenOutput& output, int atlasNumber,
                              const std::vector<std::pair<std::string, CharacterLook>>& looks, bool remote);
    // Throws std::runtime_error naming a template that is not JSON.
    static void PlanTemplates(GenOutput& output, const std::filesystem::path& templatesFolder);

    static constexpr int kIconSize = 160;
    static constexpr int kCoverSize = 300;
};

}  // namespace gen
