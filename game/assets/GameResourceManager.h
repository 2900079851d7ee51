#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "game/assets/AddressableUtil.h"
#include "game/core/Singleton.h"
#include "game/tables/ModListTableData.h"

namespace eng {
class Template;
class AudioClip;
class SpriteAtlas;
class Sprite;
}  // namespace eng

// The asset set of the one mod that is on stage or about to be: its icon atlas, background and
// default-character templates, and a performer template and a loop per sound. Loaded one asset
// at a time; the stage then takes what it needs synchronously by short name.
class GameResourceManager : public Singleton<GameResourceManager> {
public:
    // Default characters of a mod with defaultType 1 (one otherwise).
    static constexpr int kDefaultCharacters = 8;

    using Callback = std::function<void(bool ok)>;

    // A mod and its alternate share the icon atlas of the smaller id.
    static int AtlasNumber(const ModListTableData& modData);

    // Replaces the set with mod modData's. The callback may hear false several times (a missing
    // background or default character), and true once everything was tried.
    eng::Task<> InitData(ModListTableData modData, Callback callback = nullptr);

    eng::Task<> LoadAtlasAsync(const ModListTableData& modData, Callback callback = nullptr);
    void LoadAtlas(const ModListTableData& modData, Callback callback = nullptr);
    eng::Task<> LoadPrefabAsync(int modId, const std::string& name, Callback callback = nullptr);
    void LoadPrefab(int modId, const std::string& name, Callback callback = nullptr);
    eng::Task<> LoadAudioAsync(int modId, const std::string& name, Callback callback = nullptr);
    void LoadAudio(int modId, const std::string& name, Callback callback = nullptr);

    // The stored template of that short name, or null; the caller instantiates its own copy.
    std::shared_ptr<eng::Template> CreatePref(const std::string& name) const;
    // The stored loop of that sound name, or null.
    std::shared_ptr<eng::AudioClip> CreateAudio(const std::string& name) const;
    // A sprite of the icon atlas, or null.
    std::shared_ptr<eng::Sprite> GetIcon(const std::string& name) const;
    const std::shared_ptr<eng::SpriteAtlas>& iconAtlas() const { return _iconAtlas; }

    // Hands every asset of the set back to the catalogue. The entries stay until the next
    // InitData; nobody uses them in between.
    void Release();

private:
    friend class Singleton<GameResourceManager>;
    GameResourceManager() = default;
    // What a finished load leaves in the set before the caller hears of it.
    AddressableUtil::AtlasCallback StoreAtlas(Callback callback);
    AddressableUtil::PrefabCallback StorePrefab(const std::string& name, Callback callback);
    AddressableUtil::AudioCallback StoreAudio(const std::string& name, Callback callback);

    std::map<std::string, std::shared_ptr<eng::AudioClip>> _audioClips;
    std::map<std::string, std::shared_ptr<eng::Template>> _gamePrefs;
    std::shared_ptr<eng::SpriteAtlas> _iconAtlas;
    bool _isSucceed = false;
};
