#include "game/ads/AdTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/AdLayer.h"

void AdTypes::Register() {
    eng::ComponentRegistry::Instance()
        .Register<AdLayer>("AdLayer")
        .Inherits<LayerBase>()
        .Field("txt_title", &AdLayer::txt_title)
        .Field("txt_content", &AdLayer::txt_content)
        .Field("btn_downLoad", &AdLayer::btn_downLoad)
        .Field("btn_later", &AdLayer::btn_later);
}
