/*
 * Turns clip JSON into tracks and writes their values at a given time onto a tree of objects.
 * FromJson checks the length and sorts the keys by time, which the binary search in Sample relies
 * on; Apply then samples each track and sets the matching property of its target. Apply takes the
 * time as given, so wrapping or clamping it to the clip length is up to the caller.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteFrameSink.h"

namespace eng {
namespace {

AnimationTrack::Property ParseProperty(const std::string& text) {
    if (text == "scale") return AnimationTrack::Property::Scale;
    if (text == "position") return AnimationTrack::Property::Position;
    if (text == "rotation") return AnimationTrack::Property::Rotation;
    if (text == "alpha") return AnimationTrack::Property::Alpha;
    if (text == "sprite") return AnimationTrack::Property::Sprite;
    throw std::runtime_error("unknown animated property '" + text + "'");
}

// A bare number lands in x and leaves y at 0, which suits rotation and alpha; a scale of 2 on both
// axes has to be written [2, 2].
Vec2 ParseValue(const nlohmann::json& v) {
    if (v.is_number()) return {v.get<float>(), 0};
    if (v.is_array() && v.size() == 2) return {v[0].get<float>(), v[1].get<float>()};
    throw std::runtime_error("a key value is a number or [x, y]");
}

}  // namespace

Vec2 AnimationTrack::Sample(float t) const {
    if (keys.empty()) return {};
    if (t <= keys.front().first) return keys.front().second;
    if (t >= keys.back().first) return keys.back().second;
    // For a time strictly between the first and last key, next has a key before it. Keys (0, 1)
    // and (0.4, 1.1) at t = 0.1 give f = 0.25 and the value 1.025.
    auto next = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const auto& k) { return time < k.first; });
    auto prev = next - 1;
    const float span = next->first - prev->first;
    const float f = span > 0 ? (t - prev->first) / span : 0;
    return prev->second + (next->second - prev->second) * f;
}

const std::string* AnimationTrack::FrameAt(float t) const {
    if (frames.empty()) return nullptr;
    // Wraps by the number of frames, not by the clip length: 2 frames at 8 fps and t = 0.3 give
    // floor(2.4) = 2, so frame 0 again. A negative time shows frame 0.
    const auto index = static_cast<size_t>(std::max(0.0f, std::floor(t * fps))) % frames.size();
    return &frames[index];
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& name, const nlohmann::json& json) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = json.value("length", 1.0f);
    clip->loop = json.value("loop", true);
    // Animator divides by the length and uses it as the fmod divisor, so zero must be refused
    // here.
    if (clip->length <= 0) throw std::runtime_error("clip '" + name + "' needs a length above 0");
    const nlohmann::json tracks = json.value("tracks", nlohmann::json::array());
    for (const auto& t : tracks) {
        AnimationTrack track;
        track.target = t.value("target", "");
        track.property = ParseProperty(t.at("property").get<std::string>());
        if (track.property == AnimationTrack::Property::Sprite) {
            track.frames = t.at("frames").get<std::vector<std::string>>();
            track.fps = t.value("fps", 8.0f);
        } else {
            for (const auto& k : t.at("keys")) track.keys.emplace_back(k.at(0).get<float>(), ParseValue(k.at(1)));
            // Stable, so two keys at the same time keep their file order and make a jump from the
            // first value to the second.
            std::stable_sort(track.keys.begin(), track.keys.end(), [](auto& a, auto& b) { return a.first < b.first; });
        }
        clip->tracks.push_back(std::move(track));
    }
    return clip;
}

void AnimationClip::Apply(GameObject* root, float t) const {
    for (const AnimationTrack& track : tracks) {
        // A target that is not found is skipped; the other tracks still apply.
        GameObject* target = track.target.empty() ? root : root->Find(track.target);
        if (!target) continue;
        RectTransform& rt = target->rectTransform();
        switch (track.property) {
            case AnimationTrack::Property::Scale: rt.localScale = track.Sample(t); break;
            case AnimationTrack::Property::Position: rt.anchoredPosition = track.Sample(t); break;
            case AnimationTrack::Property::Rotation: rt.localRotation = track.Sample(t).x; break;
            case AnimationTrack::Property::Alpha:
                if (auto* g = target->GetComponent<Graphic>()) g->color.a = track.Sample(t).x;
                break;
            case AnimationTrack::Property::Sprite:
                if (const std::string* frame = track.FrameAt(t))
                    for (auto& c : target->components())
                        if (auto* sink = dynamic_cast<SpriteFrameSink*>(c.get())) sink->ShowFrame(*frame);
                break;
        }
    }
}

}  // namespace eng
