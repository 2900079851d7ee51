#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {

// One animated property of an object below the animator: keys of (time, value) with linear
// interpolation; sprite tracks hold sprite names stepped at a frame rate.
struct AnimationTrack {
    enum class Property { Scale, Position, Rotation, Alpha, Sprite };
    std::string target;  // relative path from the animator's object; "" is the object itself
    Property property = Property::Scale;
    std::vector<std::pair<float, Vec2>> keys;  // Rotation and Alpha use x only
    std::vector<std::string> frames;           // Sprite
    float fps = 8;

    Vec2 Sample(float t) const;
    const std::string* FrameAt(float t) const;
};

// A named animation: tracks over a length in seconds.
//   { "length": 0.8, "loop": true, "tracks": [ { "target": "", "property": "scale", "keys": [[0, [1, 1]], [0.4, [1.1,
//   0.9]]] },
//                                               { "property": "sprite", "frames": ["idle_0", "idle_1"], "fps": 8 } ] }
class AnimationClip {
public:
    std::string name;
    float length = 1;
    bool loop = true;
    std::vector<AnimationTrack> tracks;

    // Throws std::runtime_error naming the problem.
    static std::shared_ptr<AnimationClip> FromJson(const std::string& name, const nlohmann::json& json);
    // Applies the clip at time t (seconds) to the tree below root.
    void Apply(GameObject* root, float t) const;
};

}  // namespace eng
