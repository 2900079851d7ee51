/*
 * Builds a small object tree from JSON text, then checks that an animation state drives the
 * properties of a child object as time passes. Play picks the state and its starting point,
 * Engine::Tick moves it on, and the results are read back from the child "image" and from a
 * recorder that stands in for a sprite renderer. The expected numbers all follow from the key
 * times, frame rates and state speed in the template.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/template/Template.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteFrameSink.h"
#include "engine/ui/UiTypes.h"

using namespace eng;

namespace {

struct FrameRecorder : Component, SpriteFrameSink {
    std::string shown;
    void ShowFrame(const std::string& name) override { shown = name; }
};

const char* kPerformer = R"({
  "name": "performer",
  "components": [ { "type": "Animator", "controller": {
      "default": "1",
      "states": [ { "name": "1", "clip": "bounce" }, { "name": "anim1", "clip": "fade", "speed": 2 } ],
      "clips": {
        "bounce": { "length": 1.0, "tracks": [ { "target": "image", "property": "scale", "keys": [[0, [1, 1]], [0.5, [2, 0.5]], [1, [1, 1]]] },
                                               { "target": "image", "property": "sprite", "frames": ["a", "b", "c", "d"], "fps": 4 } ] },
        "fade": { "length": 2.0, "loop": false, "tracks": [ { "target": "image", "property": "alpha", "keys": [[0, 1], [2, 0]] } ] } } } } ],
  "children": [ { "name": "image", "components": [ { "type": "Graphic" } ] } ]
})";

}  // namespace

TEST(AnimatorTest, PlaysFromANormalizedTimeAndAdvancesWithGameTime) {
    Engine engine;
    RegisterUiTypes();
    RegisterAnimTypes();
    auto t = Template::ParseText(kPerformer, "performer.prefab");
    GameObject* o = Instantiate(*t);
    GameObject* image = o->Find("image");
    // Added before Play, so the sprite track has a receiver on "image" when the first frame is
    // shown.
    auto* frames = image->AddComponent<FrameRecorder>();
    auto* animator = o->GetComponent<Animator>();

    EXPECT_TRUE(animator->HasState(0, "anim1"));
    EXPECT_FALSE(animator->HasState(0, "anim2"));
    EXPECT_FALSE(animator->HasState(1, "anim1"));
    ASSERT_EQ(animator->animationClips().size(), 2u);

    // Play applies the pose at once, without a Tick. At 0.25 s the scale is halfway between 1 (0
    // s) and 2 (0.5 s), so 1.5; the sprite index is 0.25 * 4 = 1, so "b".
    animator->Play("1", 0, 0.25f);  // a quarter into the bounce
    EXPECT_NEAR(image->rectTransform().localScale.x, 1.5f, 1e-5);
    EXPECT_EQ(frames->shown, "b");
    engine.Tick(0.25f);
    EXPECT_NEAR(image->rectTransform().localScale.x, 2.0f, 1e-5);
    EXPECT_EQ(frames->shown, "c");
    // 0.5 + 0.75 = 1.25: the normalized time keeps the finished loop, while the pose uses only the
    // fraction 0.25.
    engine.Tick(0.75f);  // loops back to the start
    EXPECT_NEAR(animator->normalizedTime(), 1.25f, 1e-5);
    EXPECT_NEAR(image->rectTransform().localScale.x, 1.5f, 1e-4);

    animator->Play("anim1");
    engine.Tick(0.5f);  // state speed 2: one second of a two-second fade
    EXPECT_NEAR(image->GetComponent<Graphic>()->color.a, 0.5f, 1e-5);
    engine.Tick(5.0f);  // does not loop
    EXPECT_NEAR(image->GetComponent<Graphic>()->color.a, 0.0f, 1e-5);
}
