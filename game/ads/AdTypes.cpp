/*
 * Both types name LayerBase as their parent; AdLayer adds its fields in RegisterType.
 */
#include "game/ads/AdTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "game/ads/ADBreak.h"
#include "game/ads/AdLayer.h"

void AdTypes::Register() {
    eng::ComponentRegistry::Instance().Register<ADBreak>("ADBreak").Inherits<LayerBase>();
    AdLayer::RegisterType();
}
