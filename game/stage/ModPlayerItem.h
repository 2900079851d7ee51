#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/PointerEventData.h"
#include "game/core/IAdRewarded.h"
#include "game/stage/BeatPulse.h"
#include "game/stage/ModPlayerItemData.h"

namespace eng {
class Animator;
class AudioSource;
class Button;
class RectMask2D;
}  // namespace eng
class GameLayer;

// One place on the stage where a character stands: the mod's default character while empty,
// the performer of a sound once one is dropped on it, playing that sound's loop in step with the
// stage's loop clock.
class ModPlayerItem : public eng::Component,
                      public eng::IBeginDragHandler,
                      public eng::IDragHandler,
                      public eng::IEndDragHandler,
                      public IAdRewarded {
public:
    static constexpr std::array<float, 8> _delayTimes{0.07f, 0.07f, 0.07f, 0.035f, 0.035f, 0, 0, 0};

    eng::ObjectRef itemRT;
    eng::ObjectRef defaultRoot;
    eng::ObjectRef setRoot;
    eng::Ref<eng::AudioSource> audioSource;
    eng::Ref<eng::Animator> animator;
    eng::ObjectRef adObj;
    float delayTime = 0;
    bool isInSize = false;
    bool isFirstPlay = false;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void InitData(GameLayer* stage, int modId, int state, int index, bool isNeedUnlock, int defaultType);
    void SetSize();
    bool CheckInSize(float x, float y) const;
    void SetInSize(bool inSize);
    bool SetData(std::shared_ptr<const ModTableData> row, bool clear);
    void PlayAudio(bool isSet);
    void MuteAudio();
    // The entrance under way ends muted: the voice starts silent instead of being muted once heard.
    void MuteEntrance() { _entersMuted = true; }
    void InitAudio();
    void SetAudioTime();
    void DestroyAudio();
    const ModPlayerItemData& GetData() const { return _data; }
    void SetOnlyListen(bool soloed) { _data.IsOnlyListen = soloed; }

    void OnAdRewarded(bool rewarded, AdType type) override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    void OnDrag(eng::PointerEventData&) override {}
    void OnEndDrag(eng::PointerEventData&) override {}

    // For tests and the stage: the drop rectangle in screen pixels and the locks.
    float minX() const { return _minX; }
    float maxX() const { return _maxX; }
    float minY() const { return _minY; }
    float maxY() const { return _maxY; }
    bool isUnlock() const { return _isUnlock; }
    bool isAniPlaying() const { return _isAniPlaying; }
    eng::GameObject* performer() const { return _setMod.get(); }
    eng::GameObject* defaultCharacter() const { return _defaultMod.get(); }
    const std::vector<int>& defaultAnimations() const { return _defalutAni; }

private:
    // Where the voice was last started or moved to, so a boundary knows where it is then.
    struct VoiceMark {
        int64_t sample;
        int64_t position;
    };

    void SetTableData(std::shared_ptr<const ModTableData> row);
    eng::Routine PlayAni(bool isSet, bool clear);
    void RefreshShow(bool clear);
    void InitDefault();
    void RandomPlayDefaultAni();
    void OnBtnClick();
    void Unmute();
    void EnterMuted();
    // Starts a stopped voice on the earliest sample a batch may name, at the loop's phase there.
    void StartInStep();
    // Starts the voice at `at` from `position` within the half that SetAudioTime chose.
    void StartVoice(int64_t at);
    std::optional<int64_t> VoicePositionAt(int64_t sample) const;
    void SeekVoice(int64_t at, int64_t position);
    void PlayAnim1(float normalizedTime);
    void SetVolume(float volume);
    // Sounding, as opposed to entering, waiting for its first boundary or muted.
    bool IsPlaying() const;
    // Once a frame while a sound is on the slot, on the sample the listener hears.
    void Perform(int64_t heard);
    // A sounding performer's "anim1" is set from the loop the listener hears instead of running
    // on frame time, so its poses meet its notes, also after a pause.
    void FollowLoop(int64_t heard, bool playing);
    bool HasHalves() const;

    float _minX = 0, _maxX = 0, _minY = 0, _maxY = 0;
    ModPlayerItemData _data;
    GameLayer* _layer = nullptr;
    eng::Ref<eng::Button> _curBtn;
    eng::Ref<eng::RectMask2D> _mask;
    eng::ObjectRef _curPauseObj;
    eng::ObjectRef _curWaitObj;  // the performer's "wait" badge, if it has one
    eng::Ref<eng::Animator> _curAnimator;
    eng::ObjectRef _defaultMod;
    eng::ObjectRef _setMod;
    eng::ObjectRef _defaultSelectObj;
    eng::ObjectRef _layerTr;
    float _x = 1, _y = 1;
    int _curState = 0;
    float _timeTimer = 2;
    float _time = 0;
    bool _isAniPlaying = false;
    float _initVolume = 1;
    bool _isFirst = true;
    bool _isUnlock = true;
    bool _isNeedUnlock = false;
    std::vector<int> _defalutAni;
    float _checkSizeScale = 1.05f;
    float _checkSize = 20;
    std::shared_ptr<const ModTableData> _modTableData;
    bool _isPlay = false;
    bool _entersMuted = false;

    int64_t _halfStart = 0;  // where SetAudioTime put the loop start, in samples
    std::optional<VoiceMark> _voiceMark;
    int64_t _playAt = -1;  // the sample of the latest batch that starts this voice
    BeatPulse _pulse;
    int64_t _heardLoopStart = -1;   // the loop the listener hears, by its first sample
    bool _heardSecondHalf = false;  // and the half of a two-loop clip heard in it
};
