/*
 * Builds JSON trees for characters and backgrounds, and writes a tree to disk. A tree is made of
 * nodes with a name, a rect, components and children; small helpers supply the repeated fragments,
 * and animated nodes carry an Animator whose controller holds the clips. A performer's clip is
 * computed from its note activity, while a waiting character's three clips are fixed timings over
 * five frames. Building touches no files; Save is a separate step for the caller.
 */
#include "tools/gen/TemplateWriter.h"

#include <fstream>
#include <stdexcept>

namespace gen {
namespace {

using nlohmann::json;

// Anchors and pivot share the bottom centre, so squash and lean act about the feet and the
// character stays on the floor.
json Feet() {
    return {{"anchorMin", {0.5, 0}},
            {"anchorMax", {0.5, 0}},
            {"pivot", {0.5, 0}},
            {"sizeDelta", {TemplateWriter::kCharacterW, TemplateWriter::kCharacterH}}};
}

json ImageOf(const std::string& atlas, const std::string& sprite, bool raycast = true) {
    return {{"type", "Image"}, {"sprite", atlas + "#" + sprite}, {"preserveAspect", true}, {"raycastTarget", raycast}};
}

json Key(double t, double x, double y) { return json::array({t, json::array({x, y})}); }

json Clip(double length, bool loop, json tracks) {
    return {{"length", length}, {"loop", loop}, {"tracks", std::move(tracks)}};
}

// The first clip is the default, so clips must not be empty. States keep the given order, while
// the clips object is keyed by name: a repeated name would be listed twice but keep only its last
// clip.
json Controller(const std::vector<std::pair<std::string, json>>& clips) {
    json states = json::array(), all = json::object();
    for (const auto& [name, clip] : clips) {
        states.push_back({{"name", name}});
        all[name] = clip;
    }
    return {{"default", clips.front().first}, {"states", states}, {"clips", all}};
}

}  // namespace

json TemplateWriter::PerformanceClip(const Performer& p) {
    // Poses follow the notes: a hit pose on each note start (alternating two), held while the
    // note sounds, the ready pose in rests.
    json frames = json::array();
    int hit = 1;
    for (float a : p.activity) {
        // Values of 1 or more mark a note start, smaller positive ones a note still held. The flip
        // comes before the frame is chosen, so the first hit shows frame2: activity 1, 0.5, 0, 1
        // gives frame2, frame2, frame0, frame1.
        if (a >= 1) hit = 3 - hit;
        frames.push_back(a <= 0 ? p.frame0 : hit == 1 ? p.frame1 : p.frame2);
    }
    const double beat = p.seconds / p.beats;
    // Whole-number division: beats must not be zero, and the activity should hold a whole number
    // of steps per beat, such as 32 steps over 8 beats, or the beats below drift from the notes.
    const size_t stepsPerBeat = p.activity.size() / static_cast<size_t>(p.beats);
    json scale = json::array(), rotation = json::array();
    // Runs one past the last beat to place a closing key at the clip's end. The modulo wraps that
    // beat to the first, so both get the same scale and the loop joins.
    for (int b = 0; b <= p.beats; ++b) {
        bool played = false;
        for (size_t s = 0; s < stepsPerBeat; ++s) played |= p.activity[(b * stepsPerBeat + s) % p.activity.size()] > 0;
        const double amount = played ? 0.06 : 0.015;
        // Squash on the beat, stretch just before the half beat: a beat with notes goes from
        // (1.06, 0.94) to (0.98, 1.03), a silent one barely moves. The closing beat gets no
        // stretch, as it would fall past the end.
        scale.push_back(Key(b * beat, 1 + amount, 1 - amount));
        if (b < p.beats) scale.push_back(Key((b + 0.45) * beat, 1 - amount / 3, 1 + amount / 2));
        // Even beats lean one way, odd the other; the last key repeats the first so the loop joins.
        const int lean = (b == p.beats ? 0 : b) % 2 == 0 ? -1 : 1;
        rotation.push_back(json::array({b * beat, lean * 2.5}));
    }
    // The frame rate makes one pass of the frames last exactly the clip: 32 steps in 4 seconds
    // give 8 fps.
    return Clip(
        p.seconds, true,
        json::array(
            {{{"target", ""}, {"property", "sprite"}, {"frames", frames}, {"fps", p.activity.size() / p.seconds}},
             {{"target", ""}, {"property", "scale"}, {"keys", scale}},
             {{"target", ""}, {"property", "rotation"}, {"keys", rotation}}}));
}

json TemplateWriter::PerformerTemplate(const Performer& p) {
    json image = {{"name", "image"},
                  {"rect", Feet()},
                  {"components",
                   json::array({ImageOf(p.atlas, p.frame0),
                                {{"type", "Animator"}, {"controller", Controller({{"anim1", PerformanceClip(p)}})}}})}};
    json mask = {{"name", "mask"},
                 {"rect", {{"stretch", true}}},
                 {"components", json::array({{{"type", "RectMask2D"}}})},
                 {"children", json::array({image})}};
    json pause = {{"name", "pause"},
                  {"active", false},
                  {"rect", {{"anchoredPosition", {0, 20}}, {"sizeDelta", {110, 110}}}},
                  {"components", json::array({ImageOf(p.atlas, p.pauseSprite, false)})}};
    // A copy, so changes to pause's rect or active flag above carry over to wait; only the name
    // and sprite are replaced.
    json wait = pause;
    wait["name"] = "wait";
    wait["components"] = json::array({ImageOf(p.atlas, p.waitSprite, false)});
    return {{"name", p.name},
            {"rect", {{"sizeDelta", {kCharacterW, kCharacterH}}}},
            {"children", json::array({mask, pause, wait})}};
}

json TemplateWriter::WaitingTemplate(const Waiting& w) {
    const auto& f = w.frames;
    if (f.size() < 5) throw std::invalid_argument(w.name + ": a waiting character needs five frames");
    // Frame count over fps should equal the clip's length, as in the clips below: 8 frames at 4
    // fps fill 2 seconds, 6 at 5 fps fill 1.2.
    auto sprite = [](json frames, double fps) {
        return json{{"target", ""}, {"property", "sprite"}, {"frames", std::move(frames)}, {"fps", fps}};
    };
    // "1" breathes and blinks, "2" waves, "3" hops; the slot picks one at random now and then.
    const json breathe = Clip(
        2.0, true,
        json::array(
            {sprite({f[0], f[0], f[0], f[0], f[0], f[0], f[1], f[0]}, 4),
             {{"target", ""}, {"property", "scale"}, {"keys", {Key(0, 1, 1), Key(1, 1.02, 0.98), Key(2, 1, 1)}}}}));
    const json wave = Clip(
        2.0, false,
        json::array(
            {sprite({f[2], f[3], f[2], f[3], f[2], f[3], f[0], f[0]}, 4),
             {{"target", ""}, {"property", "rotation"}, {"keys", {{0, 0}, {0.5, 4}, {1.0, -2}, {1.5, 3}, {2.0, 0}}}}}));
    // Sprite, position and scale share one timing: up at 0.25, stretched on the way, down at 0.5
    // with a squash, and back to normal size at 0.7. The hop frame holds until 0.6, just past the
    // landing.
    const json hop = Clip(
        1.2, false,
        json::array({sprite({f[4], f[4], f[4], f[0], f[0], f[0]}, 5),
                     {{"target", ""},
                      {"property", "position"},
                      {"keys", {Key(0, 0, 0), Key(0.25, 0, 36), Key(0.5, 0, 0), Key(1.2, 0, 0)}}},
                     {{"target", ""},
                      {"property", "scale"},
                      {"keys", {Key(0, 1.08, 0.92), Key(0.2, 0.95, 1.06), Key(0.5, 1.08, 0.92), Key(0.7, 1, 1)}}}}));
    json image = {
        {"name", "image"},
        {"rect", Feet()},
        {"components",
         json::array({ImageOf(w.atlas, f[0]),
                      {{"type", "Animator"}, {"controller", Controller({{"1", breathe}, {"2", wave}, {"3", hop}})}}})}};
    json select = {{"name", "select"},
                   {"active", false},
                   {"rect",
                    {{"anchorMin", {0.5, 0}},
                     {"anchorMax", {0.5, 0}},
                     {"pivot", {0.5, 0}},
                     {"anchoredPosition", {0, -40}},
                     {"sizeDelta", {kSelectW, kSelectH}}}},
                   {"components", json::array({ImageOf(w.atlas, w.selectSprite, false)})}};
    return {{"name", w.name},
            {"rect", {{"sizeDelta", {kCharacterW, kCharacterH}}}},
            {"children", json::array({select, image})}};
}

// Unlike ImageOf, this takes the sprite reference as it is, with no atlas prefix added, so the
// caller passes it complete.
json TemplateWriter::BackgroundTemplate(const std::string& name, const std::string& sprite) {
    return {{"name", name},
            {"rect", {{"stretch", true}}},
            {"components", json::array({{{"type", "Image"}, {"sprite", sprite}, {"raycastTarget", false}}})}};
}

void TemplateWriter::Save(const json& tree, const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // Replaces an existing file. Binary mode keeps line ends the same on each platform. A file
    // that cannot be opened leaves the stream failed, which the check after writing turns into an
    // exception.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << tree.dump(1) << "\n";
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
}

}  // namespace gen
