#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/tables/ModListTable.h"
#include "game/ui/LayerBase.h"

namespace eng {
class Button;
class CanvasGroup;
class ScrollRect;
class Slider;
class Text;
class Toggle;
}  // namespace eng
class Blocker;
class SongItem;
class TagItem;

// The home screen: the mod list under a bar of tags, the settings panel (music volume, sound on
// or off, the stage's keys, the privacy and terms links), and the app version. Created once at
// boot and kept; the stage hides it and the stage's home button shows it again.
class MainLayer : public LayerBase {
public:
    static constexpr float kViewportInset = 66;
    static constexpr float kTagMargin = 55;
    static constexpr float kLeftEdge = 68;
    static constexpr float kRightInset = 101;

    eng::ObjectRef songItemPref;
    eng::ObjectRef songItemRoot;
    eng::Ref<eng::Button> setBtn, privacyBtn, termsBtn;
    eng::Ref<eng::Text> versionTxt;
    eng::ObjectRef setPanel;
    eng::Ref<Blocker> blocker;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::Ref<eng::Button> closeBtn;
    eng::Ref<eng::Slider> musicSlider;
    eng::Ref<eng::Toggle> soundToggle;
    eng::ObjectRef soundOnObj;  // shown while sound is on
    eng::ObjectRef tagPrefab;
    eng::ObjectRef tagRoot;
    eng::Ref<eng::ScrollRect> tagRect;
    eng::ObjectRef leftObj, rightObj;
    eng::Ref<eng::Button> pasteBtn;

    std::vector<ModListTable::Row> modDatas;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void RefreshVormelSongItems();
    void ToggleChoice(int tagId, eng::GameObject* tagRectObject);
    void CheckPos(eng::GameObject* tag);
    void OnRectValueChange(float value);
    // Opens the stage of the song code on the clipboard with that song in place, or says in a
    // toast why the clipboard's text is no song this game can open.
    void OnPasteBtnClick();

    const std::vector<eng::Ref<SongItem>>& songItems() const { return _songItems; }
    const std::vector<eng::Ref<TagItem>>& tagItems() const { return _tagItems; }
    float viewportWidth() const { return _viewportWidth; }

private:
    void BuildList();
    void BuildTags();
    void BindButtons();
    void BindSound();
    void ShowSoundState();
    void OnSetBtnClick();
    void HideSetPanel();
    eng::Routine FirstShowSetPanel();
    eng::Routine CheckChoiceLater();
    float ContentWidth() const;

    std::vector<eng::Ref<TagItem>> _tagItems;
    std::vector<eng::Ref<SongItem>> _songItems;
    float _viewportWidth = 0;
    eng::ObjectRef _choiceRect;
    bool _panelOpening = false;
    bool _songOpening = false;
};
