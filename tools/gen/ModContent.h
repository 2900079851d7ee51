#pragma once
#include <string>
#include <utility>
#include <vector>

#include "tools/gen/CharacterLook.h"
#include "tools/gen/DemoTables.h"
#include "tools/gen/GenOutput.h"
#include "tools/gen/ModRecipe.h"

namespace gen {

// Plans one mod's asset set: its loops, performer and default-character templates, background
// and character atlas. Icons go to the shared icon atlas of the mod's pair (IconAtlas).
class ModContent {
public:
    // Throws std::runtime_error for a sound name with more than letters, digits, _ and -.
    ModContent(const ModEntry& mod, ModRecipe recipe);

    // Adds the mod's catalogue entries and files to output, and its jobs to output.jobs.
    void Plan(GenOutput& output) const;
    // The performer looks by sound name, for the icon atlas and the covers.
    std::vector<std::pair<std::string, CharacterLook>> Looks() const;

    const ModRecipe& recipe() const { return _recipe; }
    const ModEntry& mod() const { return _mod; }
    const std::vector<SoundRecipe>& sounds() const { return _sounds; }

    static std::string CharacterAtlas(int modID);
    // Sound names become file names: letters, digits, "_" and "-" only.
    static bool IsSafeName(const std::string& name);

private:
    std::string Address(const std::string& kind, const std::string& name) const;
    void PlanSounds(GenOutput& output) const;
    void PlanCharacters(GenOutput& output) const;
    int WaitingCount() const { return _mod.defaultType == 1 ? 8 : 1; }

    ModEntry _mod;
    ModRecipe _recipe;
    std::vector<SoundRecipe> _sounds;
};

}  // namespace gen
