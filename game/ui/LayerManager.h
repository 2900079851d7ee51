#pragma once
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/CanvasScaler.h"
#include "game/core/Consts.h"
#include "game/ui/LayerBase.h"

// Opens, hides and re-shows the screens by id. Normal-mode layers are registered while they live,
// so showing one again re-activates the same object with its state.
class LayerManager {
public:
    // Completes when the layer is visible, or when nothing could be created.
    static eng::Task<> ShowLayer(Layer layer);
    static void HideLayer(Layer layer);

    static eng::CanvasScaler* canvasScaler();
    // The main canvas width in reference units; computed once.
    static float width();

    static Layer curLastLayer;

    // The live Normal-mode layer with this id, or nullptr.
    static LayerBase* Find(Layer layer);
    // The shown layer drawn over every other (pop-ups over the main canvas, later siblings over
    // earlier ones), the one the player's input is for; nullptr when none shows.
    static LayerBase* TopLayer();
    // Drops the registration of layer if it is still base (a Normal close).
    static void Unregister(Layer layer, LayerBase* base);
    // Forgets layers, canvas and width: a new scene starts.
    static void Reset();

private:
    static eng::GameObject* ParentFor(eLayerOpen mode);
    static eng::GameObject* MainCanvas();

    static std::map<Layer, eng::Ref<LayerBase>> normalLayers;
    static eng::ObjectRef _canvas;
    static eng::Ref<eng::CanvasScaler> _canvasScaler;
    static float _width;
};
