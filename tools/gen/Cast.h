#pragma once
#include <cstddef>

#include "tools/gen/CharacterLook.h"
#include "tools/gen/ModRecipe.h"

namespace gen {

// Hands out the looks of a mod's characters: one performer per sound and the waiting default
// characters, all from the mod's palette.
class Cast {
public:
    static CharacterLook Performer(const ModRecipe& mod, const SoundRecipe& sound, size_t position);
    static CharacterLook Waiting(const ModRecipe& mod, int index);
};

}  // namespace gen
