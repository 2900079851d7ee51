/*
 * Fills the component registry with the screens' types, pairing each type name and field name with
 * the C++ class and member it stands for. Templates refer to these strings, so Register has to run
 * before a template that uses them is built. The entries cover the references a template supplies;
 * state the code fills in for itself is left out.
 */
#include "game/screens/ScreenTypes.h"

#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/screens/GameLoadLayer.h"
#include "game/screens/LoadLayer.h"
#include "game/screens/MainLayer.h"
#include "game/screens/MySongItem.h"
#include "game/screens/MySongsPanel.h"
#include "game/screens/RateLayer.h"
#include "game/screens/SongFormatToggle.h"
#include "game/screens/SongItem.h"
#include "game/screens/TagItem.h"
#include "game/ui/Blocker.h"

void ScreenTypes::Register() {
    auto& r = eng::ComponentRegistry::Instance();
    // The compiler checks the member pointer but not the string beside it. Renaming a member
    // therefore forces an edit here, while changing the string also means changing the templates
    // that use it. Inherits names the base class of a layer.
    r.Register<LoadLayer>("LoadLayer")
        .Inherits<LayerBase>()
        .Field("progress_front", &LoadLayer::progress_front)
        .Field("progress_bg", &LoadLayer::progress_bg)
        .Field("text_progress", &LoadLayer::text_progress)
        .Field("text_error", &LoadLayer::text_error);
    // The public modDatas has no entry, so templates can't name it. The song and tag entries are
    // given as a prefab and a root each.
    r.Register<MainLayer>("MainLayer")
        .Inherits<LayerBase>()
        .Field("songItemPref", &MainLayer::songItemPref)
        .Field("songItemRoot", &MainLayer::songItemRoot)
        .Field("setBtn", &MainLayer::setBtn)
        .Field("privacyBtn", &MainLayer::privacyBtn)
        .Field("termsBtn", &MainLayer::termsBtn)
        .Field("versionTxt", &MainLayer::versionTxt)
        .Field("setPanel", &MainLayer::setPanel)
        .Field("blocker", &MainLayer::blocker)
        .Field("canvasGroup", &MainLayer::canvasGroup)
        .Field("closeBtn", &MainLayer::closeBtn)
        .Field("musicSlider", &MainLayer::musicSlider)
        .Field("soundToggle", &MainLayer::soundToggle)
        .Field("soundOnObj", &MainLayer::soundOnObj)
        .Field("tagPrefab", &MainLayer::tagPrefab)
        .Field("tagRoot", &MainLayer::tagRoot)
        .Field("tagRect", &MainLayer::tagRect)
        .Field("leftObj", &MainLayer::leftObj)
        .Field("rightObj", &MainLayer::rightObj)
        .Field("pasteBtn", &MainLayer::pasteBtn);
    // btn and adBtn are separate fields because an entry can be a mod or a card, and
    // SongItem::InitData enables one and disables the other.
    r.Register<SongItem>("SongItem")
        .Field("icon", &SongItem::icon)
        .Field("name", &SongItem::name)
        .Field("btn", &SongItem::btn)
        .Field("adBtn", &SongItem::adBtn)
        .Field("adRoot", &SongItem::adRoot)
        .Field("hotBg", &SongItem::hotBg);
    r.Register<TagItem>("TagItem")
        .Field("choiceObj", &TagItem::choiceObj)
        .Field("nameText", &TagItem::nameText)
        .Field("choiceText", &TagItem::choiceText)
        .Field("choiceToggle", &TagItem::choiceToggle);
    // Names the same three progress fields as LoadLayer, without an entry for an error text.
    r.Register<GameLoadLayer>("GameLoadLayer")
        .Inherits<LayerBase>()
        .Field("progress_front", &GameLoadLayer::progress_front)
        .Field("progress_bg", &GameLoadLayer::progress_bg)
        .Field("text_progress", &GameLoadLayer::text_progress);
    // A button missing from the template is skipped when RateLayer binds its listeners.
    r.Register<RateLayer>("RateLayer")
        .Inherits<LayerBase>()
        .Field("closeBtn", &RateLayer::closeBtn)
        .Field("lowStarBtn", &RateLayer::lowStarBtn)
        .Field("fiveStarBtn", &RateLayer::fiveStarBtn);
    // Derives straight from eng::Component, so there is no Inherits here. The panel tests these
    // references before use: without itemPref the list stays empty, and without panel Open does
    // nothing.
    r.Register<MySongsPanel>("MySongsPanel")
        .Field("openBtn", &MySongsPanel::openBtn)
        .Field("closeBtn", &MySongsPanel::closeBtn)
        .Field("panel", &MySongsPanel::panel)
        .Field("blocker", &MySongsPanel::blocker)
        .Field("itemPref", &MySongsPanel::itemPref)
        .Field("itemRoot", &MySongsPanel::itemRoot)
        .Field("emptyObj", &MySongsPanel::emptyObj)
        .Field("confirmObj", &MySongsPanel::confirmObj)
        .Field("confirmYesBtn", &MySongsPanel::confirmYesBtn)
        .Field("confirmNoBtn", &MySongsPanel::confirmNoBtn);
    // The callbacks onPlay and onDelete are not fields, since MySongsPanel sets them on each copy
    // it makes of the row.
    r.Register<MySongItem>("MySongItem")
        .Field("icon", &MySongItem::icon)
        .Field("dateTxt", &MySongItem::dateTxt)
        .Field("lengthTxt", &MySongItem::lengthTxt)
        .Field("playBtn", &MySongItem::playBtn)
        .Field("deleteBtn", &MySongItem::deleteBtn)
        .Field("playObj", &MySongItem::playObj)
        .Field("stopObj", &MySongItem::stopObj);
    // With toggle left out, the component still shows the label of the stored format, but the
    // player can't change it.
    r.Register<SongFormatToggle>("SongFormatToggle")
        .Field("toggle", &SongFormatToggle::toggle)
        .Field("oggObj", &SongFormatToggle::oggObj)
        .Field("wavObj", &SongFormatToggle::wavObj);
}
