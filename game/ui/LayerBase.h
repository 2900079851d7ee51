#pragma once
#include "engine/core/Component.h"
#include "game/core/Consts.h"
#include "game/ui/eLayerClose.h"
#include "game/ui/eLayerOpen.h"

// Base of every screen. The template sets the open and close modes; the layer manager sets the id.
class LayerBase : public eng::Component {
public:
    Layer mLayer = Layer::MainLayer;
    eLayerOpen mOpenMode = eLayerOpen::Normal;
    eLayerClose mCloseMode = eLayerClose::Normal;

    // Destroys the layer (Normal close) or only hides it (Hide close).
    virtual void Close();
};
