#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace eng {

// Plays the states of its controller on the objects below it. Layer 0 is the only layer.
class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1;

    // Starts state at normalizedTime (0 = its start, 0.5 = half way); an unknown state is ignored.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    bool HasState(int layer, const std::string& state) const;
    std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

    const std::string& currentState() const { return _state; }
    // Time in the current state as a share of its clip length (grows past 1 on loops).
    float normalizedTime() const;

    void Start() override;
    void Update() override;

private:
    void ApplyNow();
    const AnimatorController::State* _current = nullptr;
    std::string _state;
    float _time = 0;
};

}  // namespace eng
