/*
 * Turns a mod's palette and settings into the plain CharacterLook that the painter reads. Skins
 * are taken by position modulo the palette's size, so a larger band repeats colours and the list
 * must not be empty.
 */
#include "tools/gen/Cast.h"

#include "tools/gen/Rng.h"

namespace gen {

CharacterLook Cast::Performer(const ModRecipe& mod, const SoundRecipe& sound, size_t position) {
    CharacterLook look;
    look.skin = mod.palette.skins[position % mod.palette.skins.size()];
    look.outline = mod.palette.outline;
    look.accent = mod.palette.accent;
    look.body = mod.body;
    // The seed's draw adds 0 or 1 before wrapping to 0..3: position 3 with a draw of 1 gives build
    // 0.
    look.build = static_cast<int>((position + Rng(sound.seed).Next() % 2) % 4);
    look.instrument = Name(sound.instrument);
    look.alternate = mod.alternateLook;
    return look;
}

CharacterLook Cast::Waiting(const ModRecipe& mod, int index) {
    // Greyed-out versions of the band: they read as "nobody here yet" next to the performers.
    CharacterLook look;
    const Rgb& skin = mod.palette.skins[static_cast<size_t>(index) % mod.palette.skins.size()];
    look.skin = skin.Mix(Rgb{0.72, 0.72, 0.76}, 0.7);
    look.outline = mod.palette.outline;
    look.accent = mod.palette.accent.Mix(Rgb{0.7, 0.7, 0.7}, 0.6);
    look.body = mod.body;
    look.build = index % 4;
    look.alternate = mod.alternateLook;
    look.waiting = true;
    return look;
}

}  // namespace gen
