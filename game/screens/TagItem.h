#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/tables/TagTable.h"

namespace eng {
class Text;
class Toggle;
class ToggleGroup;
}  // namespace eng
class MainLayer;

// One tag of the home screen's bar; the tags' toggles form one group, so one is chosen at a time.
class TagItem : public eng::Component {
public:
    eng::ObjectRef choiceObj;
    eng::Ref<eng::Text> nameText, choiceText;
    eng::Ref<eng::Toggle> choiceToggle;

    void InitData(int tagId, MainLayer* layer, eng::ToggleGroup* group);
    void SetTogTure();

    int tagId() const { return _tagData ? _tagData->tagid : 0; }

private:
    void OnValueChanged(bool on);

    TagTable::Row _tagData;
    eng::Ref<MainLayer> _layer;
};
