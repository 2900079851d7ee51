// The stage controls of GameLayer: selection, listen, mute, out, clear, home, the variant switch,
// the song export, the keyboard (drops included), and the removal rules every way of taking a
// sound off the stage goes through.
#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <future>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/core/SongLibrary.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/stage/GameLayer.h"
#include "game/stage/ModItem.h"
#include "game/stage/ModPlayerItem.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/ui/LayerManager.h"
#include "game/ui/TipWindow.h"

namespace {

// Moves an object the least that brings its rectangle inside its parent's.
void KeepInsideParent(eng::GameObject* object) {
    const eng::Rect area = eng::UiLayout::CanvasRect(object->parent());
    const eng::Rect own = eng::UiLayout::CanvasRect(object);
    const auto shift = [](float low, float high, float areaLow, float areaHigh) {
        if (low < areaLow) return areaLow - low;
        if (high > areaHigh) return areaHigh - high;
        return 0.0f;
    };
    eng::Vec2& position = object->rectTransform().anchoredPosition;
    position = position + eng::Vec2{shift(own.x, own.max().x, area.x, area.max().x),
                                    shift(own.y, own.max().y, area.y, area.max().y)};
}

// A key acts as a click on its button would: only while that button shows and takes clicks.
void Click(const eng::Ref<eng::Button>& button) {
    if (button && button->gameObject()->activeInHierarchy() && button->IsInteractable()) button->onClick.Invoke();
}

}  // namespace

// The first click on a performer selects it and opens the panel there; a second click on the same
// one, with the panel still showing, takes its sound off the stage. Where there is no panel, a
// click can only select.
void GameLayer::ClickPlayer(ModPlayerItem* slot) {
    if (slot != _curSelectItem || !btnPanel || !btnPanel->activeSelf()) SelectPlayerMod(slot);
    else RemovePlayerItemData(slot);
}

void GameLayer::SelectPlayerMod(ModPlayerItem* slot) {
    _curSelectItem = slot;
    if (!btnPanel) return;
    btnPanel->SetParent(slot->gameObject());
    btnPanel->rectTransform().anchoredPosition = {0, 0};
    btnPanel->SetParent(gameObject(), true);
    // The stage fills the safe area: at an outer performer the panel slides in to stay whole.
    KeepInsideParent(btnPanel.get());
    btnPanel->SetAsLastSibling();
    btnPanel->SetActive(true);
}

void GameLayer::BlockerCallBack() {
    if (btnPanel) btnPanel->SetActive(false);
    _curSelectItem = nullptr;
}

// Toggles solo for the selected performer. If it is already solo and audible, the flag drops and
// every slot plays again. Otherwise it is made audible first, since it may itself be muted, then
// flagged, and the other slots are muted. The comparison relies on each map key being equal to the
// slot's Index.
void GameLayer::OnListenBtnClick() {
    ModPlayerItem* s = _curSelectItem;
    if (!s) return;
    if (!s->GetData().IsMute && s->GetData().IsOnlyListen) {
        s->SetOnlyListen(false);
        for (const auto& [key, slot] : _gamePlayerItems) slot->PlayAudio(false);
        return;
    }
    s->PlayAudio(false);
    s->SetOnlyListen(true);
    for (const auto& [key, slot] : _gamePlayerItems)
        if (key != s->GetData().Index) slot->MuteAudio();
}

void GameLayer::OnMuteBtnClick() {
    if (!_curSelectItem) return;
    // Uses PlayAudio rather than only raising the volume, because it also schedules a start for a
    // voice that is not running.
    if (_curSelectItem->GetData().IsMute) _curSelectItem->PlayAudio(false);
    else _curSelectItem->MuteAudio();
}

void GameLayer::OnOutBtnClick() {
    RemovePlayerItemData(_curSelectItem);
    _curSelectItem = nullptr;
    if (btnPanel) btnPanel->SetActive(false);
}

// An already empty stage returns before the analytics event, so only a clear that removes
// something is counted.
void GameLayer::OnClearBtnClick() {
    bool any = false;
    for (const auto& [key, slot] : _gamePlayerItems) any |= slot->GetData().IsSetData;
    if (!any) return;
    _curSelectItem = nullptr;
    RemovePlayerItemData(nullptr);
    AnalyticDataHelper::Track("click_reflash", {{"mod_id", _curModId}});
}

// A null target means the whole stage; otherwise one slot is emptied and its palette icon is freed
// for use again.
void GameLayer::RemovePlayerItemData(ModPlayerItem* target) {
    if (!target) {
        StopClock();
        if (btnPanel) btnPanel->SetActive(false);
        // Passing true makes each slot bring its default character back after its own delayTime;
        // the removal of a single slot passes false.
        for (const auto& [key, slot] : _gamePlayerItems) slot->SetData(nullptr, true);
        for (const auto& [key, item] : _gameItems)
            if (item->GetData().IsSet) item->RefreshData(false);
        return;
    }
    // n counts the placed sounds and a those audible apart from the selected one. Say the selected
    // performer plays solo and two others are muted: n is 3 and a is 0, so everyone is unmuted
    // before it leaves and the stage does not fall silent. The same happens when every slot is
    // filled. Otherwise mutes stay as the player set them, and removing the last sound stops the
    // clock.
    int n = 0, a = 0;
    for (const auto& [key, slot] : _gamePlayerItems) {
        const ModPlayerItemData& d = slot->GetData();
        if (!d.IsSetData) continue;
        ++n;
        if (!d.IsMute && slot != _curSelectItem) ++a;
    }
    if (n == 1) {
        StopClock();
    } else if (a == 0) {
        const bool full = n == static_cast<int>(_gamePlayerItems.size());
        if (full || (_curSelectItem && _curSelectItem->GetData().IsOnlyListen))
            for (const auto& [key, slot] : _gamePlayerItems) slot->PlayAudio(false);
    }
    _curSelectItem = nullptr;
    if (btnPanel) btnPanel->SetActive(false);
    // Taken before SetData empties the slot, which would lose the row. Icons are matched by
    // pointer, so the icon and the slot must share the same row object, and the search ends at the
    // first match.
    const auto sound = target->GetData().TableData;
    for (const auto& [key, item] : _gameItems) {
        if (sound && item->GetData().TableData == sound) {
            item->RefreshData(false);
            break;
        }
    }
    target->SetData(nullptr, false);
}

void GameLayer::OnHomeBtnClick() {
    // Read before the counter is raised, so this event goes out only on the first click.
    if (GameData::ClickHomeCnt() == 0) AnalyticDataHelper::Track("nu_click_home");
    GameData::SetClickHomeCnt(GameData::ClickHomeCnt() + 1);
    AnalyticDataHelper::Track("click_home", {{"mod_id", _curModId}});
    AnalyticDataHelper::Track("leave_mod",
                              {{"mod_id", _curModId}, {"duration", _totalTime}, {"apply_times", _setModCnt}});
    LayerManager::curLastLayer = Layer::GameLayer;
    Close();
    LayerManager::ShowLayer(Layer::MainLayer);
}

// The overlay goes up on both paths. An unlocked variant switches at once; a locked one waits for
// the ad, whose result arrives in OnAdRewarded.
void GameLayer::OnSwitchBtnClick() {
    if (loadPanel) loadPanel->SetActive(true);
    if (GameData::GetIsUnlockModSwitch(_curModId, _switchModId)) SwitchMod();
    else VormelGlobalFunc::ShowRewardAd(AdType::swapmod, this);
}

// Sound is restored whatever the result. A reward is stored before switching, so the next switch
// to this variant needs no ad, and the overlay stays up for Switch to hide after the load.
void GameLayer::OnAdRewarded(bool rewarded, AdType) {
    eng::AudioListener::SetPause(false);
    eng::AudioListener::SetVolume(1);
    if (rewarded) {
        GameData::UnlockModSwitch(_curModId, _switchModId);
        SwitchMod();
        return;
    }
    if (loadPanel) loadPanel->SetActive(false);
    TipWindow::Instance().Show("Ads not ready");
}

// The events are sent before Init runs for the new variant, while the id, time and count still
// belong to the one being left. Clearing through OnClearBtnClick also sends its own event if any
// sound was placed.
void GameLayer::SwitchMod() {
    if (GameData::ClickSwitchBtnCnt() == 0) AnalyticDataHelper::Track("nu_click_swap", {{"mod_id", _curModId}});
    GameData::SetClickSwitchBtnCnt(GameData::ClickSwitchBtnCnt() + 1);
    AnalyticDataHelper::Track("click_swap", {{"mod_id", _curModId}});
    AnalyticDataHelper::Track("leave_mod",
                              {{"mod_id", _curModId}, {"duration", _totalTime}, {"apply_times", _setModCnt}});
    OnClearBtnClick();
    StartCoroutine(Switch());
}

eng::Routine GameLayer::Switch() {
    std::shared_ptr<const ModListTableData> row;
    bool failed = false;
    try {
        row = ModListTable::Instance().GetItem(_switchModId);
        if (!row) throw std::runtime_error("the mod list has no mod " + std::to_string(_switchModId));
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("variant switch: ") + e.what());
        failed = true;
    }
    if (!failed) {
        // A set that lacks its background or characters reports false; the stage then stays on its mod.
        const auto succeeded = std::make_shared<bool>(false);
        const eng::Task<> load =
            GameResourceManager::Instance().InitData(*row, [succeeded](bool ok) { *succeeded = ok; });
        // Named as std::function: a lambda type kept in the routine frame would have no linkage.
        const std::function<bool()> loaded = [load] { return load.IsCompleted(); };
        co_await eng::WaitUntil{loaded};
        if (load.IsFaulted() || !*succeeded) {
            eng::Log::Error("variant switch: the alternate's assets did not load");
            failed = true;
        }
    }
    if (!failed) {
        try {
            if (loadPanel) loadPanel->SetActive(false);
            Init(*row);
        } catch (const std::exception& e) {
            eng::Log::Error(std::string("variant switch: ") + e.what());
            failed = true;
        }
    }
    if (failed) TipWindow::Instance().Show("nonet");
}

// Keys are for the stage only while nothing covers it: no advertisement, no pop-up layer (the
// rating prompt) and no waiting overlay.
bool GameLayer::KeysBlocked() const {
    return LayerManager::TopLayer() != this || AdsManager::adOnScreen() ||
           (loadPanel && loadPanel->activeInHierarchy());
}

void GameLayer::OnKeys() {
    if (KeysBlocked()) return;
    if (eng::Keyboard::GetKeyDown(eng::Key::Space)) Click(clearBtn);
    if (eng::Keyboard::GetKeyDown(eng::Key::M)) Click(muteBtn);
    if (eng::Keyboard::GetKeyDown(eng::Key::L)) Click(listenBtn);
    for (int k = 0; k < 8; ++k) {
        const auto key = static_cast<eng::Key>(static_cast<int>(eng::Key::Num1) + k);
        const auto it = _gamePlayerItems.find(k);
        if (eng::Keyboard::GetKeyDown(key) && it != _gamePlayerItems.end()) ChooseSlotByKey(it->second);
    }
    if (eng::Keyboard::GetKeyDown(eng::Key::Right) || eng::Keyboard::GetKeyDown(eng::Key::Tab)) MoveKeyFocus(1);
    if (eng::Keyboard::GetKeyDown(eng::Key::Left)) MoveKeyFocus(-1);
    if (eng::Keyboard::GetKeyDown(eng::Key::Enter)) PlaceByKey();
    if (eng::Keyboard::GetShortcutDown(eng::Key::C)) Click(shareBtn);
    // Last: going home closes the stage.
    if (eng::Keyboard::GetKeyDown(eng::Key::Escape)) Click(homeBtn);
}

// Enter drops on the chosen slot, which shows the highlight a drag over it would. A performer is
// selected as a click would select it; an empty slot has nothing to select, and choosing it is a
// press away from the performer that was.
void GameLayer::ChooseSlotByKey(ModPlayerItem* slot) {
    for (const auto& [key, other] : _gamePlayerItems) other->SetInSize(other == slot);
    if (slot->GetData().IsSetData && slot->performer()) SelectPlayerMod(slot);
    else BlockerCallBack();
}

void GameLayer::MoveKeyFocus(int step) {
    const int n = static_cast<int>(_gameItems.size());
    int k = _keyItem;
    for (int tries = 0; tries < n; ++tries) {
        k = k < 0 ? (step > 0 ? 0 : n - 1) : (k + step + n) % n;
        const auto it = _gameItems.find(k);
        if (it == _gameItems.end() || it->second->GetData().IsSet) continue;
        if (const auto old = _gameItems.find(_keyItem); old != _gameItems.end()) old->second->SetFocus(false);
        _keyItem = k;
        it->second->SetFocus(true);
        ScrollPaletteTo(it->second);
        return;
    }
}

// As the highlighted icon's press and release over the chosen slot would: a locked icon asks
// for its ad, and the drop keeps every rule and event of a drag's.
void GameLayer::PlaceByKey() {
    const auto it = _gameItems.find(_keyItem);
    if (it == _gameItems.end() || it->second->GetData().IsSet) return;
    ModItem* item = it->second;
    if (item->Locked()) {
        item->AskForUnlock();
        return;
    }
    const bool chosen = std::any_of(_gamePlayerItems.begin(), _gamePlayerItems.end(),
                                    [](const auto& entry) { return entry.second->isInSize; });
    if (!chosen) return;
    _curDragItem = item;
    ItemEndDrag(item);
}

// The palette scrolls the least that shows the whole icon.
void GameLayer::ScrollPaletteTo(ModItem* item) {
    eng::ScrollRect* scroll = nullptr;
    for (eng::GameObject* o = gameItemRoot.get(); o && !scroll; o = o->parent())
        scroll = o->GetComponent<eng::ScrollRect>();
    if (!scroll || !scroll->viewport) return;
    const eng::Rect view = eng::UiLayout::CanvasRect(scroll->viewport.get());
    const eng::Rect content = eng::UiLayout::CanvasRect(gameItemRoot.get());
    const eng::Rect icon = eng::UiLayout::CanvasRect(item->gameObject());
    const float room = content.width - view.width;
    float shift = 0;
    if (icon.x < view.x) shift = icon.x - view.x;
    else if (icon.max().x > view.max().x) shift = icon.max().x - view.max().x;
    if (room <= 0 || shift == 0) return;
    scroll->SetHorizontalNormalizedPosition(
        std::clamp(scroll->horizontalNormalizedPosition() + shift / room, 0.0f, 1.0f));
}

// Listen is a toggle, and shows it: on while a press would end the selected performer's solo.
void GameLayer::RefreshListenUI() {
    if (!listenOnObj) return;
    const ModPlayerItemData* d = _curSelectItem ? &_curSelectItem->GetData() : nullptr;
    listenOnObj->SetActive(d && d->IsSetData && d->IsOnlyListen && !d->IsMute);
}

// The mix from the next boundary on, for kSongLoops whole loops, as the mixer renders it.
void GameLayer::OnSaveBtnClick() {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (!audio || !_isStartTime || !_clock.anchored() || _songFrom >= 0) return;
    const int64_t from = _clock.BoundaryAfter(audio->earliestSample() - 1);
    if (!audio->StartCapture(from, kSongLoops * _clock.loopSamples())) return;
    _songFrom = from;
    _songFile = SongLibrary::Instance().NewSongFile(_curModId, eng::Engine::Current().clock().Now(),
                                                    SongLibrary::SavedFormat());
    RefreshSaveUI();
    StartCoroutine(SaveSong());
}

int GameLayer::SongLoopsLeft() const {
    const int64_t recorded = std::max<int64_t>(0, _clock.now() - _songFrom) / _clock.loopSamples();
    return std::clamp(kSongLoops - static_cast<int>(recorded), 1, kSongLoops);
}

void GameLayer::RefreshSaveUI() {
    const bool recording = _songFrom >= 0;
    if (saveTxt)
        saveTxt->text = recording ? LanguagesTable::Instance().Name("save_recording", SongLoopsLeft())
                                  : LanguagesTable::Instance().Name("save_button");
    if (auto* star = saveBtn ? saveBtn->gameObject()->GetComponent<eng::ui::Image>() : nullptr)
        star->color = recording ? kRecordingTint : eng::Color{};
}

// The song is listed pending, encoded on a worker thread so the stage keeps its frames while a
// sound card plays, and confirmed once its file has its name (see SongLibrary).
eng::Routine GameLayer::SaveSong() {
    const std::function<bool()> done = [] {
        eng::AudioSystem* audio = eng::AudioSystem::Current();
        return !audio || audio->captureFinished();
    };
    while (!done()) {
        RefreshSaveUI();
        co_await eng::NextFrame{};
    }
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    const std::filesystem::path file = _songFile;
    std::string error = audio ? "" : "the sound stopped";
    std::error_code made;
    std::filesystem::create_directories(file.parent_path(), made);
    if (audio && audio->mixer().capture().firstSample() != _songFrom) {
        error = "the capture began after the boundary";
        audio->mixer().capture().Take();
    }
    if (error.empty()) {
        const int rate = audio->mixer().rate();
        std::vector<float> samples = audio->mixer().capture().Take();
        const auto song = SongLibrary::Instance().Begin(file, _curModId, eng::Engine::Current().clock().Now(),
                                                        std::ssize(samples) / 2, rate);
        if (!song) eng::Log::Warning("stage: " + file.filename().string() + " is saved but not listed");
        auto writing = std::async(std::launch::async, [file, rate, samples = std::move(samples)] {
            std::string reason;
            const bool ok = SongLibrary::Write(file, samples, rate, &reason);
            return ok ? std::string() : reason.empty() ? "the write failed" : reason;
        });
        const std::function<bool()> written = [&writing] {
            return writing.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        // Offline the mix waits for the frames, so waiting here costs no timing and a headless run
        // saves on the same frame on every machine; a sound card does not wait for the stage.
        if (!audio->rendersOffline()) co_await eng::WaitUntil{written};
        error = writing.get();
        if (song && error.empty()) SongLibrary::Instance().Confirm(*song);
        else if (song) SongLibrary::Instance().Abandon(*song);
    }
    if (error.empty()) {
        eng::Log::Notice("stage: saved the song to " + file.string());
        TipWindow::Instance().Show("save_song", file.filename().string());
    } else {
        eng::Log::Error("stage: cannot save the song to " + file.string() + ": " + error);
        TipWindow::Instance().Show("save_failed");
    }
    _songFrom = -1;
    _songFile.clear();
    RefreshSaveUI();
}
