/*
 * Registers the component types that templates name and creates the objects the rest of the game
 * hangs from. Build works on the current engine, so one must exist first; it registers the base
 * types, resets the layer manager and then makes the root and both canvases. BuildGame runs Build
 * before the other registrations, because the layers they add derive from types registered there.
 */
#include "app/vormel/BootScene.h"

#include "engine/anim/AnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/UiTypes.h"
#include "game/ads/AdTypes.h"
#include "game/core/GameLog.h"
#include "game/core/GlobalComponent.h"
#include "game/core/NoDestroyComponent.h"
#include "game/screens/ScreenTypes.h"
#include "game/stage/StageTypes.h"
#include "game/tables/LocalizationText.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/LayerBase.h"
#include "game/ui/LayerManager.h"

namespace {

// Portrait phone layout: 1080 x 1920 reference units, matched by width.
void MakeCanvas(const char* name, int sortingOrder) {
    eng::GameObject* canvas = eng::GameObject::Create(name);
    auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Zero matches the width alone: a screen 540 pixels wide is scaled by 0.5 whatever its height.
    scaler->matchWidthOrHeight = 0;
    canvas->AddComponent<eng::Canvas>()->sortingOrder = sortingOrder;
    canvas->AddComponent<NoDestroyComponent>();
    eng::GameObject* safe = eng::GameObject::Create("SafeArea", canvas);
    safe->rectTransform().StretchToParent();
    safe->AddComponent<eng::SafeArea>();
}

}  // namespace

void BootScene::RegisterTypes() {
    eng::RegisterUiTypes();
    eng::RegisterAudioTypes();
    auto& r = eng::ComponentRegistry::Instance();
    // The strings are the names used in templates, so they must stay as they are even when a C++
    // member is renamed.
    r.Register<LayerBase>("LayerBase")
        .Field("mLayer", &LayerBase::mLayer)
        .Field("mOpenMode", &LayerBase::mOpenMode)
        .Field("mCloseMode", &LayerBase::mCloseMode);
    r.Register<NoDestroyComponent>("NoDestroyComponent");
    LocalizationText::RegisterType();
}

void BootScene::Build() {
    RegisterTypes();
    LayerManager::Reset();
    GameLog::InstallMessengerWarning(eng::Engine::Current().messenger());
    // Builders find these objects by name, "Global" for analytics and "Canvas/SafeArea" for the
    // boot screen, so a name changed here must change there too.
    eng::GameObject* root = eng::GameObject::Create("Global");
    root->AddComponent<GlobalComponent>();
    root->AddComponent<NoDestroyComponent>();
    MakeCanvas("Canvas", 0);
    MakeCanvas("Canvas_High", 10);
}

void BootScene::BuildGame() {
    Build();
    // After the boot scene's own types, which the layers derive from.
    GameUiTypes::Register();
    eng::RegisterAnimTypes();
    StageTypes::Register();
    AdTypes::Register();
    // The stage opens the rating prompt by itself.
    ScreenTypes::Register();
}
