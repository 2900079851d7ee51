/*
 * Closing either hides the object and keeps its registration, or records the layer, unregisters
 * and destroys it.
 */
#include "game/core/LayerBase.h"

#include "game/core/LayerManager.h"

void LayerBase::Close() {
    if (mCloseMode == eLayerClose::Hide) {
        gameObject()->SetActive(false);
        return;
    }
    LayerManager::curLastLayer = mLayer;
    LayerManager::Unregister(mLayer, this);
    eng::Destroy(gameObject());
}
