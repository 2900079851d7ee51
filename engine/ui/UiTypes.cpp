#include "engine/ui/UiTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/SafeArea.h"

namespace eng {

void RegisterUiTypes() {
    auto& r = ComponentRegistry::Instance();
    r.Register<Canvas>("Canvas").Field("sortingOrder", &Canvas::sortingOrder);
    r.Register<CanvasScaler>("CanvasScaler")
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
    r.Register<SafeArea>("SafeArea");
}

}  // namespace eng
