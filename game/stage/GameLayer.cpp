/*
 * Sets up the stage, runs its clocks and takes the sounds dropped from the palette. Awake binds
 * the controls, and Init fills slots, background and icons from a mod's row, running again on the
 * same layer at a variant switch. An accepted drop starts the loop clock if it stands still;
 * Update then hands each boundary's restarts to the mixer ahead of time, until StopClock forgets
 * the grid. A drop passes through ItemBeginDrag, ItemDrag and ItemEndDrag, which share
 * _curDragItem and the slots' isInSize.
 */
#include "game/stage/GameLayer.h"

#include <fmt/format.h>

#include <cmath>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/TextUtil.h"
#include "engine/core/Time.h"
#include "engine/template/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/core/IAdsManager.h"
#include "game/stage/LoadPanel.h"
#include "game/stage/ModItem.h"
#include "game/stage/ModPlayerItem.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModTable.h"
#include "game/ui/Blocker.h"
#include "game/ui/LayerManager.h"

GameLayer* GameLayer::s_instance = nullptr;

namespace {

// Depth first, an object's own slots before its children's. Init numbers the slots in this order,
// so moving one in the hierarchy changes its index and with it its lock and number key.
void CollectSlots(eng::GameObject* object, std::vector<ModPlayerItem*>& out) {
    for (ModPlayerItem* slot : object->GetComponents<ModPlayerItem>()) out.push_back(slot);
    for (const auto& child : object->children()) CollectSlots(child.get(), out);
}

}  // namespace

void GameLayer::Awake() {
    s_instance = this;
    BindButtons(true);
    if (blocker) blocker->RegisterEvent([this] { BlockerCallBack(); });
    _btnPanelRT = btnPanel;
    RefreshSaveUI();
    StartCoroutine(StartAdsTimer());
    if (loadPanel && !loadPanel->GetComponent<LoadPanel>()) loadPanel->AddComponent<LoadPanel>();
    // Read before the raise, so 0 marks the first stage; Update tests for 1 after the raise and
    // means the same entry.
    const int entered = GameData::EnterGameCnt();
    GameData::RaiseEnterGameCnt();
    _firstStageEver = entered == 0;
    if (GameData::IsShowRate()) {
        const bool english = GameData::SystemLanguage() == eng::SystemLanguage::English;
        const int clicks = GameData::ClickPlayCnt();
        if ((english && clicks == 4) || (!english && clicks == 5)) ShowRate(2);
    }
}

void GameLayer::BindButtons(bool bind) {
    const std::pair<eng::Ref<eng::Button>*, void (GameLayer::*)()> handlers[] = {
        {&listenBtn, &GameLayer::OnListenBtnClick}, {&muteBtn, &GameLayer::OnMuteBtnClick},
        {&outBtn, &GameLayer::OnOutBtnClick},       {&clearBtn, &GameLayer::OnClearBtnClick},
        {&homeBtn, &GameLayer::OnHomeBtnClick},     {&switchBtn, &GameLayer::OnSwitchBtnClick},
        {&saveBtn, &GameLayer::OnSaveBtnClick},     {&shareBtn, &GameLayer::OnShareBtnClick}};
    // Old listeners go in both cases: binding again leaves one handler on a button, and unbinding
    // leaves no handler that points at a destroyed layer.
    for (const auto& [button, handler] : handlers) {
        if (!*button) continue;
        (*button)->onClick.RemoveAllListeners();
        // The handler is copied into the lambda because the table it comes from ends with this
        // call.
        if (bind) (*button)->onClick.AddListener([this, h = handler] { (this->*h)(); });
    }
}

void GameLayer::OnDestroy() {
    BindButtons(false);
    AddressableUtil::Instance().ReleaseAtlas(kAtlas);
    // If a newer stage has already set the pointer in its own Awake, that one stays.
    if (s_instance == this) s_instance = nullptr;
}

void GameLayer::Init(const ModListTableData& row) {
    // A variant switch calls Init again on this layer, so _initialised keeps the event to the
    // first call.
    if (_firstStageEver && !_initialised) AnalyticDataHelper::Track("nu_enter_ingame");
    _initialised = true;
    AnalyticDataHelper::Track("enter_ingame", {{"mod_id", row.modID}, {"ingame_type", std::string("ad")}});
    _curModId = row.modID;
    _switchModId = row.mod2ID;
    // The leave_mod event reports both values, so they start afresh for the variant after a
    // switch.
    _totalTime = 0;
    _setModCnt = 0;
    timeTimer = row.loopTime;
    _clock.SetLoopSeconds(timeTimer);
    _clock.SetBeats(row.beats);

    std::vector<ModPlayerItem*> slots;
    CollectSlots(gameObject(), slots);
    for (size_t i = 0; i < slots.size(); ++i) {
        // The index is matched as text: slot 2 is locked when the row's lockSlot list holds "2".
        const int index = static_cast<int>(i);
        _gamePlayerItems[index] = slots[i];
        slots[i]->InitData(this, _curModId, _curState, index, eng::ListHolds(row.lockSlot, std::to_string(index)),
                           row.defaultType);
    }

    ShowSwitch(row);
    SetBg();
    CreateGameItems();
}

// A mod without a variant has no switch at all: button, icon, caption and ad badge are hidden.
void GameLayer::ShowSwitch(const ModListTableData& row) {
    const bool variant = row.mod2ID != 0;
    if (switchBtn) switchBtn->gameObject()->SetActive(variant);
    if (switchBtnIcon) switchBtnIcon->gameObject()->SetActive(variant);
    if (!variant) return;
    // The two mods of a pair point at each other's look by id: mod 12 with variant 5 shows the sun
    // and swap_normal, mod 5 with variant 12 the moon and swap_horror.
    const bool larger = row.modID > row.mod2ID;
    eng::Ref<eng::ui::Image> icon = switchBtnIcon;
    AddressableUtil::Instance().LoadSprite(kAtlas, larger ? "vm_yxn_btn_sun" : "vm_yxn_btn_moon",
                                           [icon](std::shared_ptr<eng::Sprite> sprite, bool ok) {
                                               if (ok && sprite && icon) icon->SetSprite(std::move(sprite));
                                           });
    if (switchTxt) switchTxt->text = LanguagesTable::Instance().Name(larger ? "swap_normal" : "swap_horror");
    if (adObj) adObj->SetActive(!GameData::GetIsUnlockModSwitch(row.modID, row.mod2ID));
}

// The old background goes before the new one is looked up. A missing prefab throws out of Init
// before the icons are filled, and Switch turns that into a message.
void GameLayer::SetBg() {
    if (_bgObj) eng::DestroyImmediate(_bgObj.get());
    _bgObj.Reset();
    const std::string name = fmt::format("bg_{0}", _curState);
    const auto prefab = GameResourceManager::Instance().CreatePref(name);
    if (!prefab) throw std::runtime_error("the mod's asset set has no background " + name);
    eng::GameObject* copy = eng::Instantiate(*prefab, bgRoot ? bgRoot.get() : gameObject());
    copy->SetSiblingIndex(0);
    _bgObj = copy;
}

// Icons are keyed by their position k, not by the table's own index, so the keys run from 0
// without gaps, as MoveKeyFocus expects. An icon already made for a position is refilled, not made
// again.
void GameLayer::CreateGameItems() {
    const auto& rows = ModTable::Instance().GetModTableDatas(_curModId);
    int k = 0;
    for (const auto& [index, row] : rows) {
        ModItem* item = nullptr;
        if (auto it = _gameItems.find(k); it != _gameItems.end()) {
            item = it->second;
        } else if (gameItemPref) {
            eng::GameObject* copy = eng::Instantiate(*gameItemPref, gameItemRoot ? gameItemRoot.get() : gameObject());
            copy->SetActive(true);
            copy->name = fmt::format("Item_{0}", k);
            item = copy->GetComponent<ModItem>();
            if (item) _gameItems[k] = item;
        }
        if (item) item->InitData(row, _curModId, _curState, k, this);
        ++k;
    }
    // Placed now rather than at the next drawn frame, so a press finds each icon where it shows.
    if (gameItemRoot) eng::LayoutRebuilder::Rebuild(gameItemRoot.get());
}

void GameLayer::Update() {
    const float dt = eng::Time::deltaTime();
    _totalTime += dt;
    GameData::GamePlayTime += dt;
    // ShowRate sets ShowRateTime to a non-zero value, which stops this from asking again on each
    // later frame.
    if (GameData::IsShowRate() && GameData::EnterGameCnt() == 1 && _totalTime >= 75 && GameData::ShowRateTime == 0)
        ShowRate(1);

    OnKeys();
    if (_isAdStartTime) {
        if (_adTime <= 0) {
            // Cleared before the new wait begins; left set, the spent countdown would ask for an
            // ad on each frame of that wait.
            _isAdStartTime = false;
            IAdsManager::Current().ShowInterstitialVideo(AdType::ShowInts, "time", 0, nullptr);
            StartCoroutine(StartAdsTimer());
        } else {
            _adTime -= dt;
            RefreshTimerUI();
        }
    }
    if (_isStartTime) LoopClockStep();
    RefreshListenUI();
}

// showTime tells which rule asked: 1 for the 75 seconds on the first stage, 2 for the play clicks
// counted in Awake.
void GameLayer::ShowRate(int showTime) {
    GameData::ShowRateTime = showTime;
    AnalyticDataHelper::Track("show_rate_wnd", {{"time", showTime}});
    LayerManager::ShowLayer(Layer::RateLayer);
}

void GameLayer::StartTimer() { StartCoroutine(StartTimerRoutine()); }

eng::Routine GameLayer::StartTimerRoutine() {
    // _isStartTime stays false through the delay, so Update does not step the loop clock yet.
    co_await eng::WaitForSeconds(kStartDelay);
    _isStartTime = true;
    if (clickBtnMask) clickBtnMask->SetActive(false);
    if (progerssImg) progerssImg->gameObject()->SetActive(true);
}

// Boundaries come from the sample grid, and each one's restarts reach the mixer a horizon early
// as one batch named for the boundary sample, so every voice restarts on that very sample.
void GameLayer::LoopClockStep() {
    const int64_t now = _clock.now();
    if (_clock.anchored()) {
        // A new anchor starts a new grid, whose first boundary lies one loop after it: with 4.8
        // seconds at 48,000 samples a second, origin 10,000 gives 10,000 + 230,400 = 240,400.
        if (_clockOrigin != _clock.origin()) {
            _clockOrigin = _clock.origin();
            _nextBoundary = _clockOrigin + _clock.loopSamples();
        }
        // A loop rather than a single test, since one long frame can bring several boundaries
        // within the horizon.
        while (_nextBoundary - now <= _clock.horizon()) {
            // A stall past the boundary: restart as soon as possible, at the loop's phase there.
            const int64_t at = _nextBoundary > now ? _nextBoundary : _clock.NextStartSample();
            PlayAll(at);
            // The grid's sample and the sample really used are kept apart. They differ only after
            // a stall, and the next boundary is counted from the grid, so a late restart does not
            // shift the ones after it.
            _committedBoundary = _nextBoundary;
            _committedAt = at;
            _nextBoundary += _clock.loopSamples();
        }
    }
    // Samples into the loop become seconds: 96,000 at a rate of 48,000 is 2 seconds, which fills 2
    // / 4.8, about 0.42, of the bar.
    _time = static_cast<float>(static_cast<double>(_clock.PhaseAt(now)) / _clock.rate());
    RefreshProgress();
}

// Empty and muted slots are called too; what a slot does at a boundary is left to PlayAudio(true).
// The listen and mute buttons pass false, as they act between boundaries.
void GameLayer::PlayAll(int64_t at) {
    _clock.Schedule(at, [this] {
        for (const auto& [key, slot] : _gamePlayerItems) slot->PlayAudio(true);
    });
}

void GameLayer::RefreshProgress() {
    if (_time > timeTimer) _time = timeTimer;
    if (progerssImg && timeTimer > 0) progerssImg->fillAmount = _time / timeTimer;
}

// One ad cycle is this wait of 45 seconds and then the 3 second countdown that Update runs down,
// so about 48 seconds pass between breaks, the ad's own length aside.
eng::Routine GameLayer::StartAdsTimer() {
    if (timerTxt) timerTxt->gameObject()->SetActive(false);
    co_await eng::WaitForSeconds(kAdWaitSeconds);
    _isAdStartTime = true;
    _adTime = _adTimeTimer;
}

void GameLayer::RefreshTimerUI() {
    if (!timerTxt) return;
    timerTxt->gameObject()->SetActive(true);
    // A long frame can carry the countdown below zero. Rounding up shows 3 for 2.1 seconds left,
    // and 0 only once the time is spent.
    if (_adTime < 0) _adTime = 0;
    timerTxt->text = LanguagesTable::Instance().Name("AD Break", static_cast<int>(std::ceil(_adTime)));
}

void GameLayer::StopClock() {
    _isStartTime = false;
    if (clickBtnMask) clickBtnMask->SetActive(true);
    if (progerssImg) progerssImg->gameObject()->SetActive(false);
    _clock.Reset();
    // With -1 here the next anchor counts as new even if it falls on the old sample, and -1 in
    // _committedAt makes JoinCommittedBoundary refuse until a new batch is committed.
    _clockOrigin = -1;
    _nextBoundary = -1;
    _committedAt = -1;
}

bool GameLayer::JoinCommittedBoundary(ModPlayerItem* slot) {
    // A batch for sample 240,400 can still be joined while earliest() is at most 240,400; one
    // sample later the answer is false.
    if (!_isStartTime || !_clock.anchored() || _committedAt < 0 || _committedAt < _clock.earliest()) return false;
    _clock.Schedule(_committedAt, [slot] { slot->PlayAudio(true); });
    return true;
}

// Lets RefreshDragItem see that a placed sound is already marked to begin the loop, so a second
// one is not marked beside it.
bool GameLayer::AnySlotAboutToStart() const {
    for (const auto& [key, slot] : _gamePlayerItems)
        if (slot->GetData().IsSetData && slot->isFirstPlay) return true;
    return false;
}

// --- drag and drop with the palette ---

void GameLayer::ItemBeginDrag(ModItem*) {
    // A press starts with no drop target: a tap must not land on the slot a number key chose.
    ClearDropTarget();
    // The whole palette moves to the layer, not just the dragged icon. ReturnItems undoes this,
    // and both outcomes of ItemEndDrag reach it.
    for (const auto& [key, item] : _gameItems) {
        item->SetIsRay(false);
        item->gameObject()->SetParent(gameObject(), true);
    }
}

void GameLayer::ItemDrag(ModItem* item, float x, float y) {
    _curDragItem = item;
    bool found = false;
    // The first slot in key order that contains the point wins; the others are cleared, so
    // overlapping slots give one target.
    for (const auto& [key, slot] : _gamePlayerItems) {
        if (found) {
            slot->SetInSize(false);
            continue;
        }
        found = slot->CheckInSize(x, y);
        slot->SetInSize(found);
    }
}

void GameLayer::ItemEndDrag(ModItem*) {
    for (const auto& [key, slot] : _gamePlayerItems) {
        // SetData comes last because it places the sound: an occupied slot is ruled out before it
        // is called. If it refuses, nothing is counted and the icons just go back. PlaceByKey also
        // ends here, having set _curDragItem itself.
        if (slot->isInSize && !slot->GetData().IsSetData && _curDragItem &&
            slot->SetData(_curDragItem->GetData().TableData, false)) {
            ++_setModCnt;
            RefreshDragItem(slot);
            return;
        }
    }
    ReturnItems();
}

void GameLayer::ClearDropTarget() {
    for (const auto& [key, slot] : _gamePlayerItems) slot->SetInSize(false);
}

void GameLayer::ReturnItems() {
    for (const auto& [key, item] : _gameItems) {
        item->SetIsRay(true);
        if (gameItemRoot) item->gameObject()->SetParent(gameItemRoot.get());
        item->RefreshShow();
    }
    if (gameItemRoot) eng::LayoutRebuilder::Rebuild(gameItemRoot.get());
}

void GameLayer::RefreshDragItem(ModPlayerItem* slot) {
    if (_curDragItem) _curDragItem->RefreshData(true);
    // Three cases: a stopped clock is started by this sound; a running clock without an anchor
    // gets this sound as its first, unless another is due; otherwise the sound waits for a
    // boundary.
    if (!_isStartTime) {
        _time = 0;
        slot->isFirstPlay = true;
        StartTimer();
    } else if (!_clock.anchored() && !AnySlotAboutToStart()) {
        // The clock runs without a loop (its only sound left before it started): this sound
        // begins the loop, since no boundary would ever come to start it.
        slot->isFirstPlay = true;
    }
    ReturnItems();
}
