/*
 * Keeps a clock for one current state and poses the objects from it. Start plays the controller's
 * default state unless one is already playing, Update advances the clock by the frame time and
 * both speeds, and ApplyNow turns the clock into a clip time. The current state points into the
 * controller, so that controller has to stay alive while it plays.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Time.h"

namespace eng {

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    if (layer != 0 || !controller) return;
    const AnimatorController::State* s = controller->FindState(state);
    if (!s) return;
    _current = s;
    _state = state;
    _time = normalizedTime * s->clip->length;
    ApplyNow();
}

bool Animator::HasState(int layer, const std::string& state) const {
    return layer == 0 && controller && controller->FindState(state) != nullptr;
}

std::vector<std::shared_ptr<AnimationClip>> Animator::animationClips() const {
    return controller ? controller->clips() : std::vector<std::shared_ptr<AnimationClip>>{};
}

float Animator::normalizedTime() const { return _current ? _time / _current->clip->length : 0; }

void Animator::Start() {
    if (!_current && controller && !controller->defaultState().empty()) Play(controller->defaultState());
}

void Animator::Update() {
    if (!_current) return;
    _time += Time::deltaTime() * speed * _current->speed;
    ApplyNow();
}

void Animator::ApplyNow() {
    const AnimationClip& clip = *_current->clip;
    float t = _time;
    // Only the local copy wraps: a clock of 2.0 in a looped 0.8 s clip samples at 0.4, while
    // normalizedTime gives 2.5.
    if (clip.loop) t = std::fmod(std::max(0.0f, t), clip.length);
    else if (t > clip.length) t = clip.length;
    clip.Apply(gameObject(), t);
}

}  // namespace eng
