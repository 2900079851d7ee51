/*
 * Checks that SpriteAtlas::Parse turns a JSON table into named sprites cut from one shared
 * texture. Parse gets its image through a loader callback, which the tests replace with one that
 * returns a blank picture from memory and notes the name it was asked for. On bad input Parse
 * returns null and writes the reason to the error string.
 */
#include <gtest/gtest.h>

#include "engine/gfx/SpriteAtlas.h"

using namespace eng;

namespace {

// Stands in for image files. The loader captures this object, so the object has to outlive every
// use of the loader.
struct ImageSource {
    std::shared_ptr<const Image> image = std::make_shared<Image>(128, 64);
    std::string asked;
    SpriteAtlas::ImageLoader loader() {
        return [this](const std::string& name, std::string* error) -> std::shared_ptr<const Image> {
            asked = name;
            // The one name that fails, following the loader's contract: null, with the reason in
            // the error string.
            if (name == "missing.png") {
                *error = "missing.png: cannot be read";
                return nullptr;
            }
            return image;
        };
    }
};

}  // namespace

TEST(SpriteAtlas, CutsNamedRectanglesFromOneTexture) {
    ImageSource source;
    std::string error;
    // "cover_1" leaves out pivot and border, so the checks below also cover their defaults: a
    // centred pivot and no border.
    auto atlas = SpriteAtlas::Parse(R"({"image": "main.png", "sprites": {
        "cover_1": {"x": 0, "y": 0, "w": 64, "h": 64},
        "panel": {"x": 64, "y": 16, "w": 32, "h": 48, "pivot": [0, 1], "border": [4, 5, 6, 7]}}})",
                                    "mainLayer", source.loader(), &error);
    // Stops the test here on failure, since the lines below dereference the atlas.
    ASSERT_TRUE(atlas) << error;
    EXPECT_EQ(source.asked, "main.png");
    EXPECT_EQ(atlas->name(), "mainLayer");
    EXPECT_EQ(atlas->spriteNames(), (std::vector<std::string>{"cover_1", "panel"}));

    auto cover = atlas->GetSprite("cover_1");
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->rect(), (PixelRect{0, 0, 64, 64}));
    EXPECT_EQ(cover->pivot(), (Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(cover->hasBorder());
    // Compares pointers: the sprite shares the loaded image rather than holding a copy.
    EXPECT_EQ(cover->texture(), source.image);

    auto panel = atlas->GetSprite("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->rect(), (PixelRect{64, 16, 32, 48}));
    EXPECT_EQ(panel->pivot(), (Vec2{0, 1}));
    EXPECT_EQ(panel->border(), (SpriteBorder{4, 5, 6, 7}));
    EXPECT_EQ(panel->texture(), cover->texture());

    // An unknown name gives null and does not throw.
    EXPECT_EQ(atlas->GetSprite("cover_2"), nullptr);
}

TEST(SpriteAtlas, MalformedTablesGiveNoAtlasAndAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Each table breaks one rule, from the JSON syntax down to a single sprite field. The sprite
    // at x = 100 with width 64 ends at 164, past the 128-pixel image; the height of 8000000000
    // does not fit in 32 bits.
    const Case cases[] = {
        {"{", "not a valid atlas table"},
        {"[]", "must be an object"},
        {R"({"sprites": {}})", "\"image\""},
        {R"({"image": "a.png", "sprites": []})", "\"sprites\""},
        {R"({"image": "missing.png", "sprites": {}})", "missing.png: cannot be read"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 8}}})", "\"h\""},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0.5, "y": 0, "w": 8, "h": 8}}})", "\"x\""},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 8, "h": 8000000000}}})", "out of range"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 100, "y": 0, "w": 64, "h": 8}}})", "outside its texture"},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 8, "h": 8, "pivot": [1]}}})", "\"pivot\""},
        {R"({"image": "a.png", "sprites": {"s": {"x": 0, "y": 0, "w": 8, "h": 8, "border": [9, 0, 0, 0]}}})", "border"},
    };
    for (const Case& c : cases) {
        // A fresh source and error string for each case, so a message left by an earlier case
        // cannot satisfy the search below.
        ImageSource source;
        std::string error;
        EXPECT_EQ(SpriteAtlas::Parse(c.json, "atlas", source.loader(), &error), nullptr) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }
}
