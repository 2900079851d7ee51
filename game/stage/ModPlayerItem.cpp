/*
 * Runs one performer slot: it swaps the default character for a sound's performer, and keeps that
 * sound's looping voice and animation in step with the stage clock. SetData records the sound and
 * starts PlayAni, which builds the performer, loads the clip and then starts it muted, starts it
 * in step, or leaves it waiting for a loop boundary. At a boundary PlayAudio(true) picks the half
 * of the clip and starts the voice inside the clock's batch. Muting changes the volume and leaves
 * the voice running, so it returns in time. Update animates from the sample being heard, or plays
 * idle animations while the slot is empty.
 */
#include "game/stage/ModPlayerItem.h"

#include <fmt/format.h>

#include <random>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/template/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UiLayout.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/stage/GameLayer.h"
#include "game/ui/Blocker.h"
#include "game/ui/TipWindow.h"

namespace {

// Idle animations need no secrecy, only variety; a fixed seed keeps headless runs repeatable.
std::mt19937& IdleRandom() {
    static std::mt19937 engine{20240611u};
    return engine;
}

}  // namespace

void ModPlayerItem::Awake() {
    if (setRoot) setRoot->SetActive(true);
    // A random start keeps the slots from idling in unison. A draw at or above _timeTimer triggers
    // on the first Update: with a timer of 4, a draw of 5 fires at once and a draw of 1 waits 3
    // more.
    _time = std::uniform_real_distribution<float>(0, 2 * _timeTimer)(IdleRandom());
    if (!itemRT) itemRT = gameObject();
    if (!audioSource) audioSource = gameObject()->AddComponent<eng::AudioSource>();
    if (audioSource) audioSource->loop = true;
}

void ModPlayerItem::OnDestroy() {
    // The listener captures this, so it must not outlive the component.
    if (_curBtn) _curBtn->onClick.RemoveAllListeners();
}

void ModPlayerItem::InitData(GameLayer* stage, int modId, int state, int index, bool isNeedUnlock, int defaultType) {
    _layer = stage;
    _layerTr = stage->gameObject();
    const eng::Rect stageRect = eng::UiLayout::CanvasRect(stage->gameObject());
    _x = stageRect.width / static_cast<float>(eng::Device::screenWidth());
    _y = stageRect.height / static_cast<float>(eng::Device::screenHeight());
    if (GameData::IsSpecialScreen()) {
        _checkSizeScale = 1;
        _checkSize = 0;
    } else {
        _checkSizeScale = 1.05f;
        // A margin of 20 canvas units expressed in pixels, as CheckInSize compares pixels: 40 when
        // _y is 0.5.
        _checkSize = 20 / _y;
    }
    // Needs _x, _y and _checkSizeScale from above; InitDefault below likewise needs _curState and
    // the slot's index and default type.
    SetSize();
    _curState = state;
    _data.Index = index;
    _data.ArrayIndex = modId;
    _data.defaultType = defaultType;
    _isNeedUnlock = isNeedUnlock;
    InitDefault();
    delayTime =
        index >= 0 && index < static_cast<int>(_delayTimes.size()) ? _delayTimes[static_cast<size_t>(index)] : 0;
    RefreshShow(false);
    if (isNeedUnlock) {
        _isUnlock = GameData::GetIsUnlockPlayerItem(modId, index);
        if (adObj) adObj->SetActive(!_isUnlock);
    }
}

// Stores the slot's edges in screen pixels, enlarged by _checkSizeScale around the pivot. With the
// slot at 540 units, 200 wide, scale 1.05, pivot 0.5 and _x 0.5, the edges are (540 - 105) / 0.5 =
// 870 and (540 + 105) / 0.5 = 1290. They are a snapshot, so a slot that moves or resizes needs
// this run again.
void ModPlayerItem::SetSize() {
    if (!_layerTr || !itemRT) return;
    const eng::RectTransform& rt = itemRT->rectTransform();
    const eng::Rect stageRect = eng::UiLayout::CanvasRect(_layerTr.get());
    const float W = stageRect.width, H = stageRect.height;
    const eng::Vec2 s = eng::UiLayout::CanvasRect(itemRT.get()).size();
    const eng::Vec2 ap = rt.anchoredPosition, am = rt.anchorMax, p = rt.pivot;
    _minX = (ap.x + am.x * W - s.x * _checkSizeScale * p.x) / _x;
    _maxX = (ap.x + am.x * W + s.x * _checkSizeScale * (1 - p.x)) / _x;
    _minY = (ap.y + am.y * H - s.y * _checkSizeScale * p.y) / _y;
    _maxY = (ap.y + am.y * H + s.y * _checkSizeScale * (1 - p.y)) / _y;
}

bool ModPlayerItem::CheckInSize(float x, float y) const {
    const float c = _checkSize;
    // The edges count as inside: with _minX 870 and a margin of 40, x = 830 still hits and 829
    // does not.
    return !(_minX > x + c || _maxX < x - c || _minY > y + c || _maxY < y - c);
}

void ModPlayerItem::SetInSize(bool inSize) {
    isInSize = inSize;
    if (_defaultSelectObj) _defaultSelectObj->SetActive(inSize);
}

// A null row empties the slot. False means that nothing was placed yet: the slot is locked, and
// the row waits in _modTableData until OnAdRewarded places it.
bool ModPlayerItem::SetData(std::shared_ptr<const ModTableData> row, bool clear) {
    SetInSize(false);
    if (row) {
        if (!_isUnlock) {
            _modTableData = std::move(row);
            if (_layer && _layer->loadPanel) _layer->loadPanel->SetActive(false);
            VormelGlobalFunc::ShowRewardAd(AdType::unlockrole, this);
            return false;
        }
        SetTableData(std::move(row));
        StartCoroutine(PlayAni(true, false));
        return true;
    }
    // Cleared before the exit animation starts, so the slot counts as empty at once and
    // RefreshShow takes its tear-down branch.
    _data.TableData = nullptr;
    _data.IsSetData = false;
    StartCoroutine(PlayAni(false, clear));
    return true;
}

void ModPlayerItem::SetTableData(std::shared_ptr<const ModTableData> row) {
    _data.TableData = std::move(row);
    _data.IsMute = false;
    _data.IsOnlyListen = false;
    _data.IsSetData = true;
    // A muted entrance therefore has to be requested after the sound is set, and before PlayAni
    // reads the flag at the end of the entrance.
    _entersMuted = false;
    isFirstPlay = false;
    // The next SetAudioTime picks the first half of a two-loop clip.
    _isFirst = true;
    // Tested before the counter is raised, or the first placement would not be recognised.
    if (GameData::SetModCnt() == 0) AnalyticDataHelper::Track("nu_ingame_taptoplay");
    GameData::RaiseSetModCnt();
    AnalyticDataHelper::Track("ingame_taptoplay", {{"mod_id", _data.ArrayIndex}});
}

eng::Routine ModPlayerItem::PlayAni(bool isSet, bool clear) {
    _isAniPlaying = true;
    if (isSet) {
        if (animator) animator->Play("normal_out", 0, 0);
        co_await eng::WaitForSeconds(0.15f);
        RefreshShow(false);
        if (animator) animator->Play("set_in", 0, 0);
        co_await eng::WaitForSeconds(0.1f);
        // Has to be cleared before PlayAudio, which returns at once while an animation is playing.
        _isAniPlaying = false;
        InitAudio();
        // Without a muted entrance or an earlier start, the voice tries to join a boundary the
        // layer has already committed; if it can't, it is muted with isFirstPlay still false,
        // which means waiting for the next boundary.
        if (_entersMuted) EnterMuted();
        else if (isFirstPlay) PlayAudio(false);
        else if (!_layer || !_layer->JoinCommittedBoundary(this)) MuteAudio();
        co_return;
    }
    if (_setMod) {
        // The sound stops before the exit animation, and dropping the clip lets InitAudio load the
        // next one.
        DestroyAudio();
        if (animator) animator->Play("set_out", 0, 0);
        co_await eng::WaitForSeconds(0.1f);
        RefreshShow(clear);
    }
    if (clear) {
        // With clear set, RefreshShow left the default character hidden; it comes back after this
        // slot's own delay.
        co_await eng::WaitForSeconds(delayTime);
        if (defaultRoot) defaultRoot->SetActive(true);
    }
    if (animator) animator->Play("normal_in", 0, 0);
    co_await eng::WaitForSeconds(0.15f);
    _isAniPlaying = false;
}

void ModPlayerItem::RefreshShow(bool clear) {
    if (_data.IsSetData && _data.TableData) {
        if (defaultRoot) defaultRoot->SetActive(false);
        // Built once per placed sound; later calls, such as those from MuteAudio and Unmute, pass
        // over this block and just update the badges.
        if (!_setMod) {
            const std::string name = fmt::format("{0}_{1}", _data.TableData->modName, _curState);
            const auto prefab = GameResourceManager::Instance().CreatePref(name);
            if (!prefab) throw std::runtime_error("the mod's asset set has no performer " + name);
            eng::GameObject* copy = eng::Instantiate(*prefab, setRoot ? setRoot.get() : gameObject());
            copy->rectTransform().anchoredPosition = {0, 0};
            _setMod = copy;
            _pulse.Attach(copy);
            copy->AddComponent<Blocker>();
            _curBtn = copy->AddComponent<eng::Button>();
            _curBtn->onClick.AddListener([this] { OnBtnClick(); });
            eng::GameObject* image = copy->Find("mask/image");
            _curAnimator = image ? image->GetComponent<eng::Animator>() : nullptr;
            _curPauseObj = copy->Find("pause");
            _curWaitObj = copy->Find("wait");
            eng::GameObject* mask = copy->Find("mask");
            _mask = mask ? mask->GetComponent<eng::RectMask2D>() : nullptr;
        }
        // Silent before its first boundary is waiting, not muted; a performer without a "wait"
        // badge shows "pause" for both.
        const bool waiting = _data.IsMute && !isFirstPlay && _curWaitObj;
        if (_curPauseObj) _curPauseObj->SetActive(_data.IsMute && !waiting);
        if (_curWaitObj) _curWaitObj->SetActive(waiting);
        return;
    }
    if (_setMod) {
        // The references go together with the performer they point into; _curAnimator is pointed
        // back at the default character below.
        if (_curBtn) _curBtn->onClick.RemoveAllListeners();
        eng::Destroy(_setMod.get());
        _setMod.Reset();
        _pulse.Attach(nullptr);
        _curBtn.Reset();
        _curPauseObj.Reset();
        _curWaitObj.Reset();
        _mask.Reset();
    }
    if (defaultRoot && !clear) defaultRoot->SetActive(true);
    eng::GameObject* image = _defaultMod ? _defaultMod->Find("image") : nullptr;
    _curAnimator = image ? image->GetComponent<eng::Animator>() : nullptr;
}

void ModPlayerItem::InitDefault() {
    if (_defaultMod) eng::DestroyImmediate(_defaultMod.get());
    _defaultMod.Reset();
    _defaultSelectObj.Reset();
    _curAnimator.Reset();
    _defalutAni.clear();
    // Type 1 gives each slot its own character, so slot 3 loads default_3; other types use the
    // mod's state for the number.
    const std::string name = fmt::format("default_{0}", _data.defaultType == 1 ? _data.Index : _curState);
    const auto prefab = GameResourceManager::Instance().CreatePref(name);
    if (!prefab) throw std::runtime_error("the mod's asset set has no default character " + name);
    eng::GameObject* copy = eng::Instantiate(*prefab, defaultRoot ? defaultRoot.get() : gameObject());
    copy->rectTransform().anchoredPosition = {0, 0};
    _defaultMod = copy;
    _defaultSelectObj = copy->Find("select");
    if (eng::GameObject* image = copy->Find("image")) _curAnimator = image->GetComponent<eng::Animator>();
    const size_t clips = _curAnimator ? _curAnimator->animationClips().size() : 0;
    // Idle states are named by number from 1, so three clips give 1, 2, 3, which
    // RandomPlayDefaultAni turns back into state names.
    for (size_t i = 1; i <= clips; ++i) _defalutAni.push_back(static_cast<int>(i));
}

void ModPlayerItem::InitAudio() {
    // A clip already loaded is kept, so a change of sound must go through DestroyAudio first.
    if (!_data.IsSetData || !_data.TableData || !audioSource || audioSource->clip()) return;
    audioSource->loop = true;
    audioSource->SetClip(GameResourceManager::Instance().CreateAudio(_data.TableData->modName));
    _voiceMark.reset();
    // Forces FollowLoop to read the current half again for the new clip.
    _heardLoopStart = -1;
}

void ModPlayerItem::PlayAnim1(float normalizedTime) {
    if (_curAnimator && _curAnimator->HasState(0, "anim1")) _curAnimator->Play("anim1", 0, normalizedTime);
}

// Chooses the half that StartVoice will play and moves no audio itself. Each call on a two-loop
// clip flips _isFirst, so an extra call within one loop would swap the halves.
void ModPlayerItem::SetAudioTime() {
    if (!audioSource || !audioSource->clip()) return;
    if (HasHalves()) {
        if (_isFirst) {
            _halfStart = 0;
            PlayAnim1(0);
            _isFirst = false;
        } else {
            _halfStart = _layer ? _layer->clock().loopSamples() : 0;
            PlayAnim1(0.5f);
            _isFirst = true;
        }
        return;
    }
    _halfStart = 0;
    if (_curAnimator) _curAnimator->Play("anim1", 0, 0);
}

// A clip longer than a loop and a half holds two loops that alternate.
bool ModPlayerItem::HasHalves() const {
    if (!audioSource || !audioSource->clip()) return false;
    const float length = audioSource->clip()->length();
    // The margin is a fixed 0.5 on top of timeTimer: with a timer of 8, a clip of 8.4 is a single
    // loop and one of 16 has halves. Without a layer the length is compared with itself plus 0.5,
    // which gives false.
    return length > (_layer ? _layer->timeTimer : length) + 0.5f;
}

std::optional<int64_t> ModPlayerItem::VoicePositionAt(int64_t sample) const {
    if (!_voiceMark || !audioSource || !audioSource->clip() || !audioSource->isPlaying()) return std::nullopt;
    const int64_t length = audioSource->clip()->samples();
    if (length <= 0) return std::nullopt;
    // Extrapolates from the last seek, one clip sample per clock sample, then wraps. A mark of
    // position 200 at sample 1000 in a clip of 500 samples gives 600 at sample 1400, which wraps
    // to 100.
    const int64_t position = _voiceMark->position + (sample - _voiceMark->sample);
    if (!audioSource->loop && position >= length) return std::nullopt;
    return position % length;
}

// The mark is written with the seek, since VoicePositionAt is right only while the two agree.
void ModPlayerItem::SeekVoice(int64_t at, int64_t position) {
    audioSource->SetTimeSamples(position);
    _voiceMark = VoiceMark{at, position};
}

void ModPlayerItem::StartVoice(int64_t at) {
    if (!audioSource || !audioSource->clip() || !_layer) return;
    StageClock& clock = _layer->clock();
    // The first voice on an unanchored clock sets the origin that later voices take their phase
    // from.
    if (!clock.anchored()) clock.Anchor(at);
    // A voice joining mid-loop enters at the current phase: 1000 samples into the loop, a second
    // half starting at 384000 begins at 385000.
    const int64_t position = _halfStart + clock.PhaseAt(at);
    // A voice already where the rewind would put it goes on untouched: no seam at all.
    const auto expected = VoicePositionAt(at);
    if (!expected || *expected != position) SeekVoice(at, position);
    audioSource->Play();
    _playAt = at;
}

// A start already sent for a later sample carries the volume of its own time; a change made since
// is sent for that sample too, or the start would undo it there.
void ModPlayerItem::SetVolume(float volume) {
    audioSource->SetVolume(volume);
    // Inside a batch, or once the start has passed, the immediate change is enough. With _playAt
    // 48000, a change at 47000 is also scheduled and one at 48000 is not.
    if (!_layer || _layer->clock().batchSample() >= 0 || _playAt <= _layer->clock().now()) return;
    _layer->clock().Schedule(_playAt, [this, volume] { audioSource->SetVolume(volume); });
}

void ModPlayerItem::Unmute() {
    _data.IsMute = false;
    if (audioSource) SetVolume(_initVolume);
    // Set before RefreshShow, which reads it with IsMute to choose between the wait and pause
    // badges.
    isFirstPlay = true;
    if (_mask) _mask->SetEnabled(false);
    RefreshShow(false);
}

void ModPlayerItem::PlayAudio(bool isSet) {
    if (!_data.IsSetData || _isAniPlaying || !audioSource) return;
    if (isSet) {
        // Inside the boundary's batch: the start is unconditional, since a voice that looks
        // playing now may have run out by the boundary sample.
        SetAudioTime();
        // Ends the wait of a voice that has not started yet. One the player muted has isFirstPlay
        // set, so it restarts in step and stays silent.
        if (!isFirstPlay) Unmute();
        StartVoice(_layer->clock().batchSample());
        return;
    }
    Unmute();
    StartInStep();
}

// Counted as started, so a boundary keeps it muted rather than ending its wait.
void ModPlayerItem::EnterMuted() {
    _entersMuted = false;
    if (!_data.IsSetData || !audioSource) return;
    // Has to precede MuteAudio, whose RefreshShow would otherwise show the wait badge.
    isFirstPlay = true;
    MuteAudio();
    StartInStep();
}

void ModPlayerItem::StartInStep() {
    // A muted voice is still running, so for it Unmute has already done the work by restoring the
    // volume.
    if (audioSource->isPlaying() || !_layer) return;
    SetAudioTime();
    StageClock& clock = _layer->clock();
    clock.Schedule(clock.NextStartSample(), [this, &clock] { StartVoice(clock.batchSample()); });
}

void ModPlayerItem::MuteAudio() {
    if (!_data.IsSetData) return;
    _data.IsMute = true;
    // The voice is silenced, not stopped, which keeps its place in the loop.
    if (audioSource) SetVolume(0);
    if (_mask) _mask->SetEnabled(true);
    RefreshShow(false);
}

void ModPlayerItem::DestroyAudio() {
    if (!audioSource) return;
    audioSource->Pause();
    audioSource->SetClip(nullptr);
    _voiceMark.reset();
    // Without a pending start, SetVolume has nothing to send again.
    _playAt = -1;
}

void ModPlayerItem::Update() {
    if (_data.IsSetData) {
        if (_layer) Perform(_layer->clock().heard());
        return;
    }
    if (_time < _timeTimer) {
        _time += eng::Time::deltaTime();
        return;
    }
    _time = 0;
    RandomPlayDefaultAni();
}

// Uses the sample being heard rather than the one being scheduled, so the picture matches the
// sound.
void ModPlayerItem::Perform(int64_t heard) {
    const bool playing = IsPlaying();
    _pulse.Step(_layer->clock(), heard, playing);
    FollowLoop(heard, playing);
}

void ModPlayerItem::FollowLoop(int64_t heard, bool playing) {
    const StageClock& clock = _layer->clock();
    if (!_setMod || !_curAnimator || !_curAnimator->HasState(0, "anim1")) return;
    if (!clock.anchored() || heard < clock.origin()) {
        _curAnimator->speed = 1;
        return;
    }
    const int64_t phase = clock.PhaseAt(heard);
    // The half a boundary starts is chosen a little before it is heard.
    if (heard - phase != _heardLoopStart) {
        _heardLoopStart = heard - phase;
        _heardSecondHalf = _halfStart > 0;
    }
    if (!playing) {
        _curAnimator->speed = 1;
        return;
    }
    const double inLoop = static_cast<double>(phase) / static_cast<double>(clock.loopSamples());
    // The pose is set by hand every frame, so the animator must not advance by itself. At a
    // quarter of the loop a single-loop clip shows 0.25, and the second half of a two-loop clip
    // shows (0.25 + 1) / 2 = 0.625.
    _curAnimator->speed = 0;
    _curAnimator->Play("anim1", 0,
                       static_cast<float>(HasHalves() ? (inLoop + (_heardSecondHalf ? 1 : 0)) / 2 : inLoop));
}

bool ModPlayerItem::IsPlaying() const {
    // Means audible: a muted voice still plays in the audio source, so isPlaying alone is not
    // enough.
    return !_isAniPlaying && !_data.IsMute && isFirstPlay && audioSource && audioSource->isPlaying();
}

void ModPlayerItem::RandomPlayDefaultAni() {
    // Every second call plays nothing, so an idle animation is followed by a pause of one more
    // timer period.
    _isPlay = !_isPlay;
    if (!_isPlay || !_curAnimator || _defalutAni.empty()) return;
    const int pick = std::uniform_int_distribution<int>(1, static_cast<int>(_defalutAni.size()))(IdleRandom());
    _curAnimator->Play(std::to_string(pick), 0, 0);
}

void ModPlayerItem::OnBtnClick() {
    if (_layer) _layer->ClickPlayer(this);
}

void ModPlayerItem::OnBeginDrag(eng::PointerEventData&) {
    if (_data.IsSetData && _layer) _layer->RemovePlayerItemData(this);
}

void ModPlayerItem::OnAdRewarded(bool rewarded, AdType) {
    if (_layer && _layer->loadPanel) _layer->loadPanel->SetActive(false);
    if (!rewarded) {
        TipWindow::Instance().Show("Ads not ready");
        return;
    }
    // Completes the drop that SetData held back, with the same two steps as for an unlocked slot.
    // SetData returned false then, so the layer is told through RefreshDragItem.
    SetTableData(_modTableData);
    StartCoroutine(PlayAni(true, false));
    GameData::UnlockPlayerItem(_data.ArrayIndex, _data.Index);
    if (_layer) _layer->RefreshDragItem(this);
    _isUnlock = true;
    if (adObj) adObj->SetActive(false);
}
