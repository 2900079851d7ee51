/*
 * Shows one tag and passes its choice on. InitData sets the captions, joins the toggle to the
 * group and listens for changes; SetTogTure lets code choose the tag through the same toggle. A
 * change to on stores the main tag before the home layer is told.
 */
#include "game/screens/TagItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameData.h"
#include "game/screens/MainLayer.h"
#include "game/tables/LanguagesTable.h"

void TagItem::InitData(int tagId, MainLayer* layer, eng::ToggleGroup* group) {
    _layer = layer;
    _tagData = TagTable::Instance().GetTagData(tagId);
    const std::string caption = _tagData ? LanguagesTable::Instance().Name(_tagData->tags) : "";
    if (nameText) nameText->text = caption;
    if (choiceText) choiceText->text = caption;
    if (!choiceToggle) return;
    if (group) {
        choiceToggle->group = group;
        group->Register(choiceToggle.get());
    }
    eng::Ref<TagItem> self(this);
    choiceToggle->onValueChanged.AddListener([self](bool on) {
        if (self) self->OnValueChanged(on);
    });
    // The listener reports changes only, so the mark is matched to the toggle's present state
    // here.
    if (choiceObj) choiceObj->SetActive(choiceToggle->isOn());
}

void TagItem::SetTogTure() {
    if (choiceToggle) choiceToggle->SetIsOn(true);
}

void TagItem::OnValueChanged(bool on) {
    if (choiceObj) choiceObj->SetActive(on);
    // The toggle being switched off only hides its mark; the newly chosen one does the rest.
    if (!on || !_tagData) return;
    GameData::SetMainTag(_tagData->tagid);
    AnalyticDataHelper::Track("click_home_tab", {{"tab_theme1", _tagData->tags}});
    if (_layer) _layer->ToggleChoice(_tagData->tagid, gameObject());
}
