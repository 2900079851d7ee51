#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/template/FieldCodec.h"

namespace eng {

// Named states on layer 0, each playing a clip:
//   { "default": "idle", "states": [ { "name": "idle", "clip": "idle", "speed": 1 } ], "clips": { "idle": { ...clip...
//   } } }
class AnimatorController {
public:
    struct State {
        std::string name;
        std::shared_ptr<AnimationClip> clip;
        float speed = 1;
    };

    // Throws std::runtime_error when a state names a missing clip.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& json);

    const State* FindState(const std::string& name) const;
    const std::vector<State>& states() const { return _states; }
    const std::vector<std::shared_ptr<AnimationClip>>& clips() const { return _clips; }
    const std::string& defaultState() const { return _default; }

private:
    std::vector<State> _states;
    std::vector<std::shared_ptr<AnimationClip>> _clips;
    std::string _default;
};

// Controllers are written inline in templates and shared between copies.
template <>
struct FieldCodec<std::shared_ptr<AnimatorController>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<AnimatorController>& out, ReadContext& ctx,
                     const std::string& field);
    static void Copy(const std::shared_ptr<AnimatorController>& src, std::shared_ptr<AnimatorController>& dst,
                     const CloneMap&) {
        dst = src;
    }
};

}  // namespace eng
