/*
 * Builds a controller from JSON and finds its states by name. Clips are parsed first and indexed
 * by name, so several states can share one clip object. The field codec reports any parsing error
 * through the read context, together with the template field it came from.
 */
#include "engine/anim/AnimatorController.h"

#include <stdexcept>

namespace eng {

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& json) {
    auto c = std::make_shared<AnimatorController>();
    std::map<std::string, std::shared_ptr<AnimationClip>> byName;
    const nlohmann::json clips = json.value("clips", nlohmann::json::object());
    for (auto& [name, clipJson] : clips.items()) {
        auto clip = AnimationClip::FromJson(name, clipJson);
        byName[name] = clip;
        c->_clips.push_back(clip);
    }
    const nlohmann::json states = json.value("states", nlohmann::json::array());
    for (const auto& s : states) {
        State state;
        state.name = s.at("name").get<std::string>();
        // Without "clip", a state plays the clip of its own name, and loading fails if there is
        // none.
        const std::string clipName = s.value("clip", state.name);
        auto it = byName.find(clipName);
        if (it == byName.end())
            throw std::runtime_error("state '" + state.name + "' names the missing clip '" + clipName + "'");
        state.clip = it->second;
        state.speed = s.value("speed", 1.0f);
        c->_states.push_back(std::move(state));
    }
    // Without "default" the first listed state is used; with no states the name is empty and
    // Animator::Start plays nothing.
    c->_default = json.value("default", c->_states.empty() ? std::string() : c->_states.front().name);
    return c;
}

const AnimatorController::State* AnimatorController::FindState(const std::string& name) const {
    // The returned pointer leads into _states, which is filled only in FromJson, so it lasts as
    // long as the controller.
    for (const State& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

void FieldCodec<std::shared_ptr<AnimatorController>>::Read(const nlohmann::json& j,
                                                           std::shared_ptr<AnimatorController>& out, ReadContext& ctx,
                                                           const std::string& field) {
    if (!j.is_object()) ctx.Fail(field, "expected an animator controller object");
    try {
        // Assigned only after the whole controller has parsed, so a parsing error leaves out as it
        // was.
        out = AnimatorController::FromJson(j);
    } catch (const std::exception& e) {
        ctx.Fail(field, e.what());
    }
}

}  // namespace eng
