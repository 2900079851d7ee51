#include "game/stage/BeatPulse.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/ui/UiLayout.h"
#include "game/stage/StageClock.h"

namespace {
constexpr float kSquash = 0.12f;   // widest squash at a landing of accent 1
constexpr float kStretch = 0.05f;  // tallest stretch at the top of a hop of accent 1
constexpr float kHop = 24;         // canvas units at the top of a hop of accent 1
constexpr float kSettle = 7;       // how fast a landing's squash springs back, per beat
constexpr int kBarBeats = 4;
}  // namespace

BeatPulse::Pose BeatPulse::At(float into, float accent) {
    const float squash = accent * std::exp(-kSettle * into);
    const float arc = 4 * into * (1 - into);  // 0 on the beats, 1 half way between
    return {{1 + kSquash * squash, 1 - kSquash * squash + kStretch * accent * arc}, kHop * accent * arc};
}

float BeatPulse::Accent(int64_t beat, int beats) {
    const int64_t inLoop = beat % beats;
    if (inLoop == 0) return 1;
    if (beats % kBarBeats == 0 && inLoop % kBarBeats == 0) return 0.7f;
    return 0.5f;
}

void BeatPulse::Attach(eng::GameObject* root) {
    _root = root;
    _beat = -1;
    _accent = 0;
    if (!root) return;
    _restPosition = root->rectTransform().anchoredPosition;
    _restScale = root->rectTransform().localScale;
}

void BeatPulse::Step(const StageClock& clock, int64_t heard, bool playing) {
    if (!_root) return;
    double into = 0;
    const int64_t beat = clock.BeatAt(heard, &into);
    if (beat != _beat) {
        _beat = beat;
        _accent = beat >= 0 && playing ? Accent(beat, clock.beats()) : 0;
    }
    Apply(At(static_cast<float>(into), _accent));
}

// The root scales about its pivot; the feet are kept on the floor.
void BeatPulse::Apply(const Pose& pose) {
    eng::RectTransform& rt = _root->rectTransform();
    const float height = eng::UiLayout::CanvasRect(_root.get()).height;
    rt.localScale = {_restScale.x * pose.scale.x, _restScale.y * pose.scale.y};
    const float feet = rt.pivot.y * height * _restScale.y * (pose.scale.y - 1);
    rt.anchoredPosition = {_restPosition.x, _restPosition.y + feet + pose.lift};
}
