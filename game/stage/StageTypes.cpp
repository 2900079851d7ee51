/*
 * Registers the three stage component types by name, each with a list pairing field names with
 * member pointers. One call to Register adds them to the shared registry; each chain describes the
 * type it starts with, and no component is created here. The names are plain strings that the
 * compiler does not check against the members, so renaming a member leaves its key as it was.
 */
#include "game/stage/StageTypes.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/stage/GameLayer.h"
#include "game/stage/ModItem.h"
#include "game/stage/ModPlayerItem.h"
#include "game/ui/Blocker.h"

void StageTypes::Register() {
    auto& r = eng::ComponentRegistry::Instance();
    // GameLayer alone names a base, LayerBase; the other two chains list only fields.
    r.Register<GameLayer>("GameLayer")
        .Inherits<LayerBase>()
        .Field("bgRoot", &GameLayer::bgRoot)
        .Field("gameItemRoot", &GameLayer::gameItemRoot)
        .Field("gameItemPref", &GameLayer::gameItemPref)
        .Field("btnPanel", &GameLayer::btnPanel)
        .Field("clickBtnMask", &GameLayer::clickBtnMask)
        .Field("adObj", &GameLayer::adObj)
        .Field("listenBtn", &GameLayer::listenBtn)
        .Field("listenOnObj", &GameLayer::listenOnObj)
        .Field("muteBtn", &GameLayer::muteBtn)
        .Field("outBtn", &GameLayer::outBtn)
        .Field("clearBtn", &GameLayer::clearBtn)
        .Field("homeBtn", &GameLayer::homeBtn)
        .Field("switchBtn", &GameLayer::switchBtn)
        .Field("saveBtn", &GameLayer::saveBtn)
        .Field("progerssImg", &GameLayer::progerssImg)
        .Field("switchBtnIcon", &GameLayer::switchBtnIcon)
        .Field("blocker", &GameLayer::blocker)
        .Field("timerTxt", &GameLayer::timerTxt)
        .Field("switchTxt", &GameLayer::switchTxt)
        .Field("saveTxt", &GameLayer::saveTxt)
        .Field("loadPanel", &GameLayer::loadPanel)
        .Field("shareBtn", &GameLayer::shareBtn);
    // isInSize and isFirstPlay are public too but are left out of this list, which holds
    // references and one plain number, delayTime.
    r.Register<ModPlayerItem>("ModPlayerItem")
        .Field("itemRT", &ModPlayerItem::itemRT)
        .Field("defaultRoot", &ModPlayerItem::defaultRoot)
        .Field("setRoot", &ModPlayerItem::setRoot)
        .Field("audioSource", &ModPlayerItem::audioSource)
        .Field("animator", &ModPlayerItem::animator)
        .Field("adObj", &ModPlayerItem::adObj)
        .Field("delayTime", &ModPlayerItem::delayTime);
    // The key adObj appears in all three chains, bound each time to that class's own member.
    r.Register<ModItem>("ModItem")
        .Field("icon", &ModItem::icon)
        .Field("maskIcon", &ModItem::maskIcon)
        .Field("itemRT", &ModItem::itemRT)
        .Field("canvasGroup", &ModItem::canvasGroup)
        .Field("adObj", &ModItem::adObj)
        .Field("bgObj", &ModItem::bgObj)
        .Field("focusObj", &ModItem::focusObj);
}
