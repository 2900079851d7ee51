#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "game/assets/AddressableAtlasTask.h"
#include "game/core/Singleton.h"

namespace eng {
class Template;
class AudioClip;
class SpriteAtlas;
class Sprite;
}  // namespace eng

// The game's one gateway to the asset catalogue: short addresses in, assets and a success flag
// out, on the main thread. Sprites come from atlases that are loaded once and kept; concurrent
// requests for the same atlas share one load.
class AddressableUtil : public Singleton<AddressableUtil> {
public:
    using PrefabCallback = std::function<void(std::shared_ptr<eng::Template>, bool)>;
    using AudioCallback = std::function<void(std::shared_ptr<eng::AudioClip>, bool)>;
    using AtlasCallback = std::function<void(std::shared_ptr<eng::SpriteAtlas>, bool)>;
    using SpriteCallback = std::function<void(std::shared_ptr<eng::Sprite>, bool)>;

    void LoadPrefab(const std::string& name, PrefabCallback callBack);
    void LoadAudio(const std::string& name, AudioCallback callBack);
    void LoadAtlas(const std::string& name, AtlasCallback callBack);

    eng::Task<> LoadPrefabAsync(const std::string& name, PrefabCallback callBack);
    eng::Task<> LoadAudioAsync(const std::string& name, AudioCallback callBack);
    eng::Task<> LoadAtlasAsync(const std::string& name, AtlasCallback callBack);
    eng::Task<> LoadSpriteAsync(const std::string& name, const std::string& spriteName, SpriteCallback callBack);

    void LoadSprite(const std::string& name, const std::string& spriteName, SpriteCallback callBack);
    void ReleaseAtlas(const std::string& name);

    // Hands a template, clip or atlas that a caller owns back to the catalogue.
    void Release(const std::shared_ptr<eng::Template>& asset);
    void Release(const std::shared_ptr<eng::AudioClip>& asset);
    void Release(const std::shared_ptr<eng::SpriteAtlas>& asset);

private:
    std::map<std::string, std::shared_ptr<eng::SpriteAtlas>> _spriteAtlas;
    std::map<std::string, std::vector<AddressableAtlasTask>> _task;
};
