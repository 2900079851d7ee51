/*
 * Hands out shared atlases from static fields that are filled on first use. Most getters go
 * through BuiltIn, which loads from the built-in resources before returning, while the main atlas
 * comes through AddressableUtil and its callback fills the field. Numbered mod atlases sit in a
 * map that remembers failures as well.
 */
#include "game/assets/AtlasUtil.h"

#include <fmt/format.h>

#include "engine/assets/Resources.h"
#include "engine/gfx/SpriteAtlas.h"
#include "game/assets/AddressableUtil.h"

std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_game;
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_main;
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_set;
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_shop;
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_songicon;
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_common;
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_character;
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::atlas_gameUI;
std::map<int, std::shared_ptr<eng::SpriteAtlas>> AtlasUtil::atlas_mods;

namespace {

// A built-in atlas kept in field; an absent one leaves the field empty so the next call tries again.
std::shared_ptr<eng::SpriteAtlas> BuiltIn(std::shared_ptr<eng::SpriteAtlas>& field, const char* path) {
    if (!field) field = eng::Resources::LoadSpriteAtlas(path);
    return field;
}

}  // namespace

// May return null while the load is under way, so a caller has to ask again later. The success
// flag is ignored because a failed load delivers a null atlas, which leaves the field empty.
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_main() {
    // Every call while the field is still empty starts another load; whatever arrives is kept.
    if (!atlas_main)
        AddressableUtil::Instance().LoadAtlas("Local/Atlas/mainLayer", [](std::shared_ptr<eng::SpriteAtlas> atlas,
                                                                          bool) { atlas_main = std::move(atlas); });
    return atlas_main;
}

std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_common() { return BuiltIn(atlas_common, "Atlas/common"); }
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_set() { return BuiltIn(atlas_set, "Atlas/setLayer"); }
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_shop() { return BuiltIn(atlas_shop, "Atlas/shop"); }
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_songicon() { return BuiltIn(atlas_songicon, "Atlas/songIcon"); }
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_character() {
    return BuiltIn(atlas_character, "Atlas/character");
}
std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_GameUILayer() {
    return BuiltIn(atlas_gameUI, "Atlas/gameUILayer");
}

std::shared_ptr<eng::SpriteAtlas> AtlasUtil::getAtlas_mod(int arrayIndex) {
    // A number is tried once: a missing atlas is remembered as missing.
    auto it = atlas_mods.find(arrayIndex);
    // The test is for the entry, not the pointer: if "Atlas/Mod7" is absent, the first call with 7
    // stores null and later calls return that null without another load.
    if (it != atlas_mods.end()) return it->second;
    auto atlas = eng::Resources::LoadSpriteAtlas(fmt::format("Atlas/Mod{0}", arrayIndex));
    atlas_mods[arrayIndex] = atlas;
    return atlas;
}

// Also clears the remembered misses, so numbers are tried again. Only the references held here are
// dropped; nothing is handed back to the catalogue, and a main atlas load still under way fills
// its field afterwards.
void AtlasUtil::Reset() {
    atlas_game.reset();
    atlas_main.reset();
    atlas_set.reset();
    atlas_shop.reset();
    atlas_songicon.reset();
    atlas_common.reset();
    atlas_character.reset();
    atlas_gameUI.reset();
    atlas_mods.clear();
}
