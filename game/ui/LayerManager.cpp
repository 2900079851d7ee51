/*
 * Loads screen templates, places their copies on the right canvas and keeps the Normal ones
 * findable by id. ShowLayer first asks Find for a live layer and only otherwise loads, copies and
 * registers one; HideLayer and Unregister work on the same registry. All state is static, so Reset
 * has to run when the scene changes, or the cached canvas, scaler and width would go on describing
 * the old one.
 */
#include "game/ui/LayerManager.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/template/Template.h"
#include "game/assets/AddressableUtil.h"

Layer LayerManager::curLastLayer = Layer::MainLayer;
std::map<Layer, eng::Ref<LayerBase>> LayerManager::normalLayers;
eng::ObjectRef LayerManager::_canvas;
eng::Ref<eng::CanvasScaler> LayerManager::_canvasScaler;
float LayerManager::_width = 0;

LayerBase* LayerManager::Find(Layer layer) {
    auto it = normalLayers.find(layer);
    // An entry whose Ref is empty gives nullptr just like a missing one, so ShowLayer then loads
    // the layer again.
    return it == normalLayers.end() ? nullptr : it->second.get();
}

LayerBase* LayerManager::TopLayer() {
    for (const eLayerOpen mode : {eLayerOpen::PopUp, eLayerOpen::Normal}) {
        const eng::GameObject* parent = ParentFor(mode);
        if (!parent) continue;
        const auto& layers = parent->children();
        for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
            const eng::GameObject* object = it->get();
            // A layer being destroyed can still be among the children; input must go to the one
            // beneath it.
            if (!object->activeInHierarchy() || object->isDestroying()) continue;
            if (auto* base = object->GetComponent<LayerBase>()) return base;
        }
    }
    return nullptr;
}

eng::Task<> LayerManager::ShowLayer(Layer layer) {
    if (LayerBase* live = Find(layer)) {
        live->gameObject()->SetActive(true);
        co_return;
    }
    // Each call keeps the template its own load delivered, so overlapping calls never swap them.
    std::shared_ptr<eng::Template> prefab;
    co_await AddressableUtil::Instance().LoadPrefabAsync(
        fmt::format("LocalUI/Prefabs/Layers/{0}", Consts::LayerName(layer)),
        [&prefab](std::shared_ptr<eng::Template> t, bool) { prefab = std::move(t); });
    if (!prefab) co_return;
    auto* templateBase = prefab->root()->GetComponent<LayerBase>();
    if (!templateBase) co_return;
    // Set before the copy is made, so the copy carries its id from the start.
    templateBase->mLayer = layer;
    const eLayerOpen mode = templateBase->mOpenMode;
    eng::GameObject* copy = eng::Instantiate(*prefab, ParentFor(mode));
    auto* base = copy->GetComponent<LayerBase>();
    // Layers of the other modes stay unknown to Find: showing one again makes another copy, and
    // HideLayer does not reach it.
    if (mode == eLayerOpen::Normal) normalLayers[layer] = base;
}

void LayerManager::HideLayer(Layer layer) {
    if (LayerBase* live = Find(layer)) live->gameObject()->SetActive(false);
}

void LayerManager::Unregister(Layer layer, LayerBase* base) {
    auto it = normalLayers.find(layer);
    // An overlapping ShowLayer may have registered a newer copy under this id; closing the older
    // one must leave that entry alone.
    if (it != normalLayers.end() && (!it->second || it->second.get() == base)) normalLayers.erase(it);
}

eng::GameObject* LayerManager::ParentFor(eLayerOpen mode) {
    auto& scene = eng::Engine::Current().scene();
    switch (mode) {
        case eLayerOpen::Normal:
        case eLayerOpen::Second: return scene.Find("Canvas/SafeArea");
        case eLayerOpen::PopUp: return scene.Find("Canvas_High/SafeArea");
        case eLayerOpen::Child: return nullptr;
    }
    return nullptr;
}

eng::GameObject* LayerManager::MainCanvas() {
    if (!_canvas) _canvas = eng::Engine::Current().scene().Find("Canvas");
    return _canvas.get();
}

eng::CanvasScaler* LayerManager::canvasScaler() {
    if (!_canvasScaler)
        if (eng::GameObject* canvas = MainCanvas()) _canvasScaler = canvas->GetComponent<eng::CanvasScaler>();
    return _canvasScaler.get();
}

float LayerManager::width() {
    if (_width != 0) return _width;
    const float screenWidth = static_cast<float>(eng::Device::screenWidth());
    const float screenHeight = static_cast<float>(eng::Device::screenHeight());
    float factor = 1;
    // With a reference of 1080 x 1920 and a screen of 540 x 1200, match 0 gives factor 2 and width
    // 1080, match 1 gives factor 1.6 and width 864. Any other match value leaves the factor at 1,
    // the plain pixel width.
    if (const eng::CanvasScaler* scaler = canvasScaler()) {
        if (scaler->matchWidthOrHeight == 0) factor = scaler->referenceResolution.x / screenWidth;
        else if (scaler->matchWidthOrHeight == 1) factor = scaler->referenceResolution.y / screenHeight;
    }
    _width = screenWidth * factor;
    return _width;
}

void LayerManager::Reset() {
    normalLayers.clear();
    _canvas.Reset();
    _canvasScaler.Reset();
    _width = 0;
    curLastLayer = Layer::MainLayer;
}
