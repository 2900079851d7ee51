#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/IAdRewarded.h"
#include "game/stage/SongCode.h"
#include "game/stage/StageClock.h"
#include "game/tables/ModListTableData.h"
#include "game/ui/LayerBase.h"

namespace eng {
class Button;
class Text;
namespace ui {
class Image;
}
}  // namespace eng
class Blocker;
class ModItem;
class ModPlayerItem;

// The stage on which the player builds a song from one mod: its performer slots, the sound
// palette, the controls, and three clocks of its own (the loop clock, the ad break countdown and
// the stage time).
class GameLayer : public LayerBase, public IAdRewarded {
public:
    static constexpr const char* kAtlas = "LocalUI/Atlas/gameUILayer";
    static constexpr float kAdWaitSeconds = 45;
    static constexpr float kStartDelay = 0.2f;
    // A saved song is four loops: every clip runs one or two loops, so each part is heard whole
    // at least twice, and four loops make the phrase length most loops are written in.
    static constexpr int kSongLoops = 4;
    // The save star while a song records.
    static constexpr eng::Color kRecordingTint{1, 0.42f, 0.42f, 1};

    eng::ObjectRef bgRoot;
    eng::ObjectRef gameItemRoot;
    eng::ObjectRef gameItemPref;
    eng::ObjectRef btnPanel;
    eng::ObjectRef clickBtnMask;
    eng::ObjectRef adObj;
    eng::Ref<eng::Button> listenBtn, muteBtn, outBtn, clearBtn, homeBtn, switchBtn, saveBtn;
    eng::ObjectRef listenOnObj;  // the listen button's look while the selected performer solos
    eng::Ref<eng::ui::Image> progerssImg;
    eng::Ref<eng::ui::Image> switchBtnIcon;
    eng::Ref<Blocker> blocker;
    eng::Ref<eng::Text> timerTxt;
    eng::Ref<eng::Text> switchTxt;
    eng::Ref<eng::Text> saveTxt;
    eng::ObjectRef loadPanel;
    eng::Ref<eng::Button> shareBtn;

    static GameLayer* s_instance;
    float timeTimer = 4.8f;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void Init(const ModListTableData& row);
    void ItemBeginDrag(ModItem* item);
    void ItemDrag(ModItem* item, float x, float y);
    void ItemEndDrag(ModItem* item);
    void RefreshDragItem(ModPlayerItem* slot);
    // A sound whose entrance ends after the coming boundary's restarts went to the mixer, but
    // before that boundary sounds, starts on it with the others; false when no such boundary is
    // still ahead (it then waits for the next one).
    bool JoinCommittedBoundary(ModPlayerItem* slot);
    void SelectPlayerMod(ModPlayerItem* slot);
    void ClickPlayer(ModPlayerItem* slot);
    void RemovePlayerItemData(ModPlayerItem* target);
    void OnAdRewarded(bool rewarded, AdType type) override;

    void OnListenBtnClick();
    void OnMuteBtnClick();
    void OnOutBtnClick();
    void OnClearBtnClick();
    void OnHomeBtnClick();
    void OnSwitchBtnClick();
    void OnSaveBtnClick();
    void BlockerCallBack();

    // Copies the code of the song on stage to the clipboard and says so.
    void OnShareBtnClick();
    // The song on stage: every placed sound, muted or not; a sound still waiting for its first
    // boundary counts as sounding, as it will be.
    SongArrangement Arrangement() const;
    // Puts a shared song on the stage just opened for its mod: each sound is dropped on its slot
    // as a player drops it, a muted one silent from its first sample. Locked slots and icons are
    // passed over (a toast says so). Throws std::invalid_argument for a song of another mod.
    void ApplySong(const SongArrangement& song);

    StageClock& clock() { return _clock; }
    const StageClock& clock() const { return _clock; }
    const std::map<int, ModPlayerItem*>& gamePlayerItems() const { return _gamePlayerItems; }
    const std::map<int, ModItem*>& gameItems() const { return _gameItems; }
    ModPlayerItem* curSelectItem() const { return _curSelectItem; }
    int curModId() const { return _curModId; }
    int switchModId() const { return _switchModId; }
    bool isStartTime() const { return _isStartTime; }
    float time() const { return _time; }
    float totalTime() const { return _totalTime; }
    int setModCnt() const { return _setModCnt; }
    // Boundaries whose restarts have been committed to the mixer, in order (for the song export).
    int64_t committedBoundary() const { return _committedBoundary; }
    // The song being saved: its first mixer sample and file; -1 and empty when none is.
    int64_t songFrom() const { return _songFrom; }
    const std::filesystem::path& songFile() const { return _songFile; }

private:
    void ShowRate(int showTime);
    void ShowSwitch(const ModListTableData& row);
    void SetBg();
    void CreateGameItems();
    void StartTimer();
    eng::Routine StartTimerRoutine();
    void LoopClockStep();
    void PlayAll(int64_t at);
    void RefreshProgress();
    void RefreshTimerUI();
    eng::Routine StartAdsTimer();
    void StopClock();
    void ReturnItems();
    void SwitchMod();
    eng::Routine Switch();
    void BindButtons(bool bind);
    bool AnySlotAboutToStart() const;
    void OnKeys();
    bool KeysBlocked() const;
    // The keyboard's way to drop: a number key chooses the slot, the arrows or Tab the sound
    // (the used ones are passed over), and Enter drops it there.
    void ChooseSlotByKey(ModPlayerItem* slot);
    void MoveKeyFocus(int step);
    void PlaceByKey();
    void ScrollPaletteTo(ModItem* item);
    void ClearDropTarget();
    void RefreshListenUI();
    eng::Routine SaveSong();
    // Loops of the song still to record, the one under way included.
    int SongLoopsLeft() const;
    // The save button's caption and star: what it does, or that a song records and how much is left.
    void RefreshSaveUI();

    int _curModId = 0;
    int _switchModId = 0;
    float _adTimeTimer = 3;
    float _adTime = 0;
    float _time = 0;
    float _totalTime = 0;
    std::map<int, ModItem*> _gameItems;
    std::map<int, ModPlayerItem*> _gamePlayerItems;
    ModItem* _curDragItem = nullptr;
    int _keyItem = -1;  // the icon the keyboard's highlight is on; -1 before the first arrow or Tab
    int _curState = 0;
    bool _isStartTime = false;
    bool _isAdStartTime = false;
    int _setModCnt = 0;
    eng::ObjectRef _btnPanelRT;
    eng::ObjectRef _bgObj;
    ModPlayerItem* _curSelectItem = nullptr;

    bool _firstStageEver = false;
    bool _initialised = false;
    StageClock _clock;
    int64_t _clockOrigin = -1;   // the anchor the boundaries below belong to
    int64_t _nextBoundary = -1;  // the first boundary not yet committed
    int64_t _committedBoundary = -1;
    int64_t _committedAt = -1;  // the sample the latest boundary's batch applies on
    int64_t _songFrom = -1;
    std::filesystem::path _songFile;
};
