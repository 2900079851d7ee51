// What a picture of the screen would leave out: the sprites drawn images ask for and lack.
#include "engine/ui/VisibleSprites.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/Engine.h"
#include "engine/gfx/Image.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

using namespace eng;

namespace {

// An atlas "loading" that answers once it is marked loaded, and remembers what was asked for.
struct Atlases {
    std::set<std::string> loaded, asked;
    std::shared_ptr<Image> texture = std::make_shared<Image>(4, 4);
    std::shared_ptr<Sprite> Resolve(const std::string& atlas, const std::string& name) {
        asked.insert(atlas + "#" + name);
        // A null answer means "not loaded yet". The request is noted before this check, so
        // unanswered ones are remembered too, and asking again for the same sprite leaves one
        // entry in the set.
        return loaded.count(atlas) ? std::make_shared<Sprite>(name, texture, PixelRect{0, 0, 4, 4}) : nullptr;
    }
};

ui::Image* Picture(const char* name, GameObject* parent, const char* atlas) {
    auto* image = GameObject::Create(name, parent)->AddComponent<ui::Image>();
    // Names the sprite but leaves its pointer null, so the image has to get it through the
    // resolver.
    image->spriteRef = {atlas, name, nullptr};
    return image;
}

}  // namespace

TEST(VisibleSpritesTest, CountsTheDrawnImagesStillWaitingAndAsksForThem) {
    Engine engine;
    Atlases atlases;
    // The resolver refers to the local atlases, so it has to be removed again before this test
    // returns.
    ui::Image::SetSpriteResolver([&](const std::string& a, const std::string& n) { return atlases.Resolve(a, n); });
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<Canvas>();
    Picture("button", canvas, "ui");
    Picture("icon", Picture("bar", canvas, "ui")->gameObject(), "icons");
    // From here on each image is kept from counting for its own reason: an inactive object, a
    // disabled component, a clear colour, a parent group with alpha 0, no atlas named, a plain
    // colour without a sprite, or no canvas above it.
    Picture("hidden", canvas, "icons")->gameObject()->SetActive(false);
    Picture("off", canvas, "icons")->SetEnabled(false);
    Picture("clear", canvas, "icons")->color.a = 0;
    GameObject* faded = GameObject::Create("faded", canvas);
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    Picture("underFaded", faded, "icons");
    Picture("noAtlas", canvas, "");
    auto* plain = GameObject::Create("plain", canvas)->AddComponent<ui::Image>();
    plain->color = {1, 0, 0, 1};
    Picture("offCanvas", GameObject::Create("NoCanvas"), "icons");

    EXPECT_EQ(VisibleSprites::Missing(), 3) << "button, bar and icon";
    // Images that are not drawn must not even be asked for, or looking for missing sprites would
    // start loads that the screen does not need.
    EXPECT_EQ(atlases.asked, (std::set<std::string>{"ui#button", "ui#bar", "icons#icon"}));
    atlases.loaded.insert("ui");
    // Loading "ui" settles the button and the bar, which leaves the icon waiting for its own
    // atlas.
    EXPECT_EQ(VisibleSprites::Missing(), 1);
    atlases.loaded.insert("icons");
    EXPECT_EQ(VisibleSprites::Missing(), 0);
    ui::Image::SetSpriteResolver(nullptr);
}
