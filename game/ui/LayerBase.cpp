/*
 * Closes a screen by hiding it, or by unregistering it and then destroying its object.
 */
#include "game/ui/LayerBase.h"

#include "game/ui/LayerManager.h"

void LayerBase::Close() {
    if (mCloseMode == eLayerClose::Hide) {
        gameObject()->SetActive(false);
        return;
    }
    LayerManager::curLastLayer = mLayer;
    LayerManager::Unregister(mLayer, this);
    eng::Destroy(gameObject());
}
