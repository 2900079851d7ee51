/*
 * Turns short names into catalogue addresses by adding a file extension, and hands the typed asset
 * to a callback. Plain loads share one template, while the Async ones await the catalogue and
 * judge success by the typed pointer. LoadSprite adds two tables on top: _task holds the requests
 * of atlases still loading, and _spriteAtlas holds the atlases that arrived. An atlas name moves
 * from the first to the second on success and leaves both on failure, so the next request starts
 * afresh.
 */
#include "game/assets/AddressableUtil.h"

#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Guard.h"
#include "engine/gfx/SpriteAtlas.h"
#include "game/core/GameLog.h"

namespace {

const std::string kPrefab = ".prefab";
const std::string kAudio = ".ogg";
const std::string kAtlas = ".spriteatlas";

eng::AddressableCatalogue& Catalogue() { return eng::AddressableCatalogue::Instance(); }

std::shared_ptr<eng::Sprite> SpriteOf(const std::shared_ptr<eng::SpriteAtlas>& atlas, const std::string& spriteName) {
    return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

// One catalogue load whose outcome reaches callBack as the typed asset; a failure is logged
// with failText + name, but only when someone is told about it.
template <class T>
void LoadTyped(const std::string& name, const std::string& extension, const std::string& failText,
               std::shared_ptr<T> (eng::Asset::*as)() const, std::function<void(std::shared_ptr<T>, bool)> callBack) {
    // The lambda copies everything it uses, so it does not depend on the caller's strings after
    // LoadTyped returns.
    Catalogue().LoadAsset(name + extension, [=](const eng::Asset& asset, bool ok) {
        // Success here is the catalogue's flag alone; the typed pointer is passed on unchecked,
        // unlike in the Async loads.
        if (ok) {
            if (callBack) callBack((asset.*as)(), true);
            return;
        }
        if (!callBack) return;
        callBack(nullptr, false);
        GameLog::Error(failText + name);
    });
}

}  // namespace

void AddressableUtil::LoadPrefab(const std::string& name, PrefabCallback callBack) {
    LoadTyped(name, kPrefab, "加载失败[预制体]: ", &eng::Asset::asTemplate, std::move(callBack));
}

void AddressableUtil::LoadAudio(const std::string& name, AudioCallback callBack) {
    LoadTyped(name, kAudio, "加载失败[声音]: ", &eng::Asset::asAudio, std::move(callBack));
}

void AddressableUtil::LoadAtlas(const std::string& name, AtlasCallback callBack) {
    LoadTyped(name, kAtlas, "加载失败[图集]:", &eng::Asset::asAtlas, std::move(callBack));
}

eng::Task<> AddressableUtil::LoadPrefabAsync(const std::string& name, PrefabCallback callBack) {
    const eng::Asset asset = co_await Catalogue().LoadAssetAsync(name + kPrefab);
    if (callBack) callBack(asset.asTemplate(), asset.asTemplate() != nullptr);
}

eng::Task<> AddressableUtil::LoadAudioAsync(const std::string& name, AudioCallback callBack) {
    const eng::Asset asset = co_await Catalogue().LoadAssetAsync(name + kAudio);
    if (callBack) callBack(asset.asAudio(), asset.asAudio() != nullptr);
}

eng::Task<> AddressableUtil::LoadAtlasAsync(const std::string& name, AtlasCallback callBack) {
    const eng::Asset asset = co_await Catalogue().LoadAssetAsync(name + kAtlas);
    if (callBack) callBack(asset.asAtlas(), asset.asAtlas() != nullptr);
}

// Goes straight to the catalogue, without looking in _spriteAtlas or adding to it. spriteName is a
// reference read after the await, so the caller's string must live until the task is done.
eng::Task<> AddressableUtil::LoadSpriteAsync(const std::string& name, const std::string& spriteName,
                                             SpriteCallback callBack) {
    const eng::Asset asset = co_await Catalogue().LoadAssetAsync(name + kAtlas);
    const auto atlas = asset.asAtlas();
    if (!callBack) co_return;
    // The flag speaks for the atlas: it is true whatever GetSprite returns.
    if (atlas) callBack(atlas->GetSprite(spriteName), true);
    else callBack(nullptr, false);
}

void AddressableUtil::LoadSprite(const std::string& name, const std::string& spriteName, SpriteCallback callBack) {
    // A kept atlas answers at once, before LoadSprite returns.
    if (auto it = _spriteAtlas.find(name); it != _spriteAtlas.end()) {
        if (callBack) callBack(SpriteOf(it->second, spriteName), true);
        return;
    }
    // An entry in _task means a load is under way, so the request only joins its list. Three
    // requests for one atlas in a row cause one load and are answered in the order they came.
    if (auto it = _task.find(name); it != _task.end()) {
        it->second.push_back({spriteName, std::move(callBack)});
        return;
    }
    // The request is queued before the load starts, so the completion finds it even if it runs
    // inside LoadAsset.
    _task[name].push_back({spriteName, std::move(callBack)});
    Catalogue().LoadAsset(name + kAtlas, [this, name, spriteName](const eng::Asset& asset, bool ok) {
        const auto atlas = asset.asAtlas();
        if (ok && atlas) {
            // Re-read the list on every step: a callback may queue a further request for this atlas.
            // A throwing callback is logged and the walk goes on, or the atlas would stay loading for ever.
            for (size_t i = 0; i < _task[name].size(); ++i) {
                // A copy, because a callback that asks for the same atlas appends to this vector
                // and may move its elements.
                const AddressableAtlasTask request = _task[name][i];
                if (request.CallBack)
                    eng::Guard::Run("LoadSprite", [&] { request.CallBack(SpriteOf(atlas, request.SpriteName), true); });
            }
            // The entry goes only after the walk, so that requests made by callbacks join the list
            // being walked instead of starting a second load.
            _task.erase(name);
            _spriteAtlas[name] = atlas;
            return;
        }
        // On failure the list is taken out and the entry erased first, so a callback that asks
        // again starts a new load rather than joining a finished one.
        const auto waiting = std::move(_task[name]);
        _task.erase(name);
        for (const AddressableAtlasTask& request : waiting)
            if (request.CallBack) eng::Guard::Run("LoadSprite", [&] { request.CallBack(nullptr, false); });
        GameLog::Error("加载失败[sprite]:" + spriteName);
    });
}

// Does nothing for a name that is not kept, including one still loading. After a release the next
// LoadSprite loads the atlas again.
void AddressableUtil::ReleaseAtlas(const std::string& name) {
    auto it = _spriteAtlas.find(name);
    if (it == _spriteAtlas.end()) return;
    Catalogue().Release(eng::Asset(it->second));
    _spriteAtlas.erase(it);
}

void AddressableUtil::Release(const std::shared_ptr<eng::Template>& asset) {
    if (asset) Catalogue().Release(eng::Asset(asset));
}
void AddressableUtil::Release(const std::shared_ptr<eng::AudioClip>& asset) {
    if (asset) Catalogue().Release(eng::Asset(asset));
}
// Leaves _spriteAtlas alone; an atlas kept by LoadSprite goes back through ReleaseAtlas, which
// drops the entry too.
void AddressableUtil::Release(const std::shared_ptr<eng::SpriteAtlas>& asset) {
    if (asset) Catalogue().Release(eng::Asset(asset));
}
