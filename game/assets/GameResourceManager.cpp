/*
 * Loads one mod's assets in sequence and keeps them under short names for synchronous lookup.
 * InitData drives the coroutine loads; each builds an address, passes it to AddressableUtil and
 * wraps the caller's callback in a Store function that files the asset first. The Create and Get
 * methods then only read what was filed. Release walks the same containers, so it has to run
 * before the next InitData clears them.
 */
#include "game/assets/GameResourceManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/gfx/SpriteAtlas.h"
#include "game/assets/AddressableUtil.h"
#include "game/tables/ModTable.h"

namespace {

std::string PrefabAddress(int modId, const std::string& name) { return fmt::format("Mod{0}/Prefab/{1}", modId, name); }
std::string AudioAddress(int modId, const std::string& name) { return fmt::format("Mod{0}/Audio/{1}", modId, name); }
// The number is used twice: 3 gives "Mod3/Atlas/mod3". AddressableUtil adds the extension.
std::string AtlasAddress(int number) { return fmt::format("Mod{0}/Atlas/mod{0}", number); }

const std::string kBackground = "bg_0";
const std::string kDefault = "default_0";

}  // namespace

// Mods 12 and 5 that name each other both give 5; a mod2ID of 0 means no alternate, and modID is
// used as it is.
int GameResourceManager::AtlasNumber(const ModListTableData& modData) {
    return modData.mod2ID != 0 ? std::min(modData.modID, modData.mod2ID) : modData.modID;
}

// modData is taken by value because the coroutine still reads it after its first suspension, when
// a caller's object might be gone.
eng::Task<> GameResourceManager::InitData(ModListTableData modData, Callback callback) {
    // Names such as "bg_0" recur from mod to mod, so old entries must go or a failed load would
    // leave the previous mod's asset in place.
    _audioClips.clear();
    _gamePrefs.clear();
    // Tasks are named before they are awaited: g++ 12 may destroy a temporary of a co_await
    // expression twice.
    const eng::Task<> atlas = LoadAtlasAsync(modData);
    // No callback is passed, so a missing atlas neither stops the loading nor is reported; GetIcon
    // then returns null.
    co_await atlas;

    // A copy: the table's map is refilled by the next GetModTableDatas call, which may come
    // while the loads below are still under way.
    std::vector<ModTable::Row> sounds;
    for (const auto& [index, row] : ModTable::Instance().GetModTableDatas(modData.modID)) sounds.push_back(row);

    const int modId = modData.modID;
    // Keeps the latest result for the checks below and passes on only failures, since true is kept
    // for the very end.
    const Callback report = [this, callback](bool ok) {
        _isSucceed = ok;
        if (!ok && callback) callback(false);
    };
    const eng::Task<> background = LoadPrefabAsync(modId, kBackground, report);
    co_await background;
    if (!_isSucceed) co_return;

    // If default_2 is missing but default_7 loads, the callback hears false once and later true.
    // If default_7 is missing, loading stops and true never comes.
    if (modData.defaultType == 1) {
        // Every character is tried; only the last one decides whether the sounds follow.
        for (int i = 0; i < kDefaultCharacters; ++i) {
            const eng::Task<> character = LoadPrefabAsync(modId, fmt::format("default_{0}", i), report);
            co_await character;
        }
    } else {
        const eng::Task<> character = LoadPrefabAsync(modId, kDefault, report);
        co_await character;
    }
    if (!_isSucceed) co_return;

    for (const ModTable::Row& sound : sounds) {
        // A sound named "kick" needs the template "kick_0" and the clip "kick". Neither load
        // reports back, so a missing one shows only as null from CreatePref or CreateAudio.
        const eng::Task<> performer = LoadPrefabAsync(modId, sound->modName + "_0");
        co_await performer;
        const eng::Task<> loop = LoadAudioAsync(modId, sound->modName);
        co_await loop;
    }
    if (callback) callback(true);
}

eng::Task<> GameResourceManager::LoadAtlasAsync(const ModListTableData& modData, Callback callback) {
    // A named local keeps the address alive in this coroutine's frame while the load, which takes
    // it by reference, is awaited.
    const std::string address = AtlasAddress(AtlasNumber(modData));
    const eng::Task<> load = AddressableUtil::Instance().LoadAtlasAsync(address, StoreAtlas(std::move(callback)));
    co_await load;
}

void GameResourceManager::LoadAtlas(const ModListTableData& modData, Callback callback) {
    AddressableUtil::Instance().LoadAtlas(AtlasAddress(AtlasNumber(modData)), StoreAtlas(std::move(callback)));
}

eng::Task<> GameResourceManager::LoadPrefabAsync(int modId, const std::string& name, Callback callback) {
    const std::string address = PrefabAddress(modId, name);
    const eng::Task<> load =
        AddressableUtil::Instance().LoadPrefabAsync(address, StorePrefab(name, std::move(callback)));
    co_await load;
}

void GameResourceManager::LoadPrefab(int modId, const std::string& name, Callback callback) {
    AddressableUtil::Instance().LoadPrefab(PrefabAddress(modId, name), StorePrefab(name, std::move(callback)));
}

eng::Task<> GameResourceManager::LoadAudioAsync(int modId, const std::string& name, Callback callback) {
    const std::string address = AudioAddress(modId, name);
    const eng::Task<> load = AddressableUtil::Instance().LoadAudioAsync(address, StoreAudio(name, std::move(callback)));
    co_await load;
}

void GameResourceManager::LoadAudio(int modId, const std::string& name, Callback callback) {
    AddressableUtil::Instance().LoadAudio(AudioAddress(modId, name), StoreAudio(name, std::move(callback)));
}

AddressableUtil::AtlasCallback GameResourceManager::StoreAtlas(Callback callback) {
    return [this, callback = std::move(callback)](std::shared_ptr<eng::SpriteAtlas> atlas, bool ok) {
        // Stored even when null, so a failed load removes the previous mod's atlas instead of
        // leaving its icons in use.
        _iconAtlas = std::move(atlas);
        if (callback) callback(ok);
    };
}

AddressableUtil::PrefabCallback GameResourceManager::StorePrefab(const std::string& name, Callback callback) {
    return [this, name, callback = std::move(callback)](std::shared_ptr<eng::Template> prefab, bool ok) {
        // Filed before the callback runs, so the callback can already fetch it with CreatePref. A
        // null template is not stored, and an earlier entry of that name stays.
        if (prefab) _gamePrefs[name] = std::move(prefab);
        if (callback) callback(ok);
    };
}

AddressableUtil::AudioCallback GameResourceManager::StoreAudio(const std::string& name, Callback callback) {
    return [this, name, callback = std::move(callback)](std::shared_ptr<eng::AudioClip> clip, bool ok) {
        if (clip) _audioClips[name] = std::move(clip);
        if (callback) callback(ok);
    };
}

std::shared_ptr<eng::Template> GameResourceManager::CreatePref(const std::string& name) const {
    const auto it = _gamePrefs.find(name);
    return it == _gamePrefs.end() ? nullptr : it->second;
}

std::shared_ptr<eng::AudioClip> GameResourceManager::CreateAudio(const std::string& name) const {
    const auto it = _audioClips.find(name);
    return it == _audioClips.end() ? nullptr : it->second;
}

// Null when no atlas is held, so callers need not check for the atlas first.
std::shared_ptr<eng::Sprite> GameResourceManager::GetIcon(const std::string& name) const {
    return _iconAtlas ? _iconAtlas->GetSprite(name) : nullptr;
}

// Since the entries stay, a second call before InitData would hand the same assets back twice;
// call it once for each loaded set. An empty icon atlas is fine, as AddressableUtil skips null.
void GameResourceManager::Release() {
    auto& util = AddressableUtil::Instance();
    for (const auto& [name, prefab] : _gamePrefs) util.Release(prefab);
    for (const auto& [name, clip] : _audioClips) util.Release(clip);
    util.Release(_iconAtlas);
}
