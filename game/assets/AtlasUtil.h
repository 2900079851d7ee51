#pragma once
#include <map>
#include <memory>

namespace eng {
class SpriteAtlas;
}

// Further atlases by fixed name: one from the catalogue, the others from the built-in resources.
class AtlasUtil {
public:
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_main();
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_common();
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_set();
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_shop();
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_songicon();
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_character();
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_GameUILayer();
    static std::shared_ptr<eng::SpriteAtlas> getAtlas_mod(int arrayIndex);

    // Forgets every atlas (a new run of the tests).
    static void Reset();

private:
    static std::shared_ptr<eng::SpriteAtlas> atlas_game;
    static std::shared_ptr<eng::SpriteAtlas> atlas_main;
    static std::shared_ptr<eng::SpriteAtlas> atlas_set;
    static std::shared_ptr<eng::SpriteAtlas> atlas_shop;
    static std::shared_ptr<eng::SpriteAtlas> atlas_songicon;
    static std::shared_ptr<eng::SpriteAtlas> atlas_common;
    static std::shared_ptr<eng::SpriteAtlas> atlas_character;
    static std::shared_ptr<eng::SpriteAtlas> atlas_gameUI;
    static std::map<int, std::shared_ptr<eng::SpriteAtlas>> atlas_mods;
};
