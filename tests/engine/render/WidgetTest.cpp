/*
 * Checks how image and text widgets get what they show from hooks installed from outside: a sprite
 * resolver for images and a measurer for text. Images are read from a small JSON template and look
 * their sprite up by atlas address and name when it is asked for, so a test can fill or empty the
 * atlas map in between and count the lookups. Both hooks are static and outlast a test, so whoever
 * installs one has to take it out again.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/template/Template.h"
#include "engine/template/TemplateError.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/UiTypes.h"

using namespace eng;
using UiImage = ui::Image;

namespace {

// Atlases by address, each sprite 8 x 8 on its own row of one texture.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterUiTypes();
        auto texture = std::make_shared<Image>(8, 32);
        atlas = std::make_shared<SpriteAtlas>("Mod1/Atlas/mod1", texture);
        // The heights are 8, 9 and 10, so a size taken from a sprite also tells which frame it
        // came from.
        for (int i = 0; i < 3; ++i)
            atlas->Add(std::make_shared<Sprite>("idle_" + std::to_string(i), texture, PixelRect{0, i * 8, 8, 8 + i}));
        atlases["Mod1/Atlas/mod1"] = atlas;
        // The resolver reads the map at each call, so changes a test makes to atlases take effect
        // at the next lookup.
        UiImage::SetSpriteResolver(
            [this](const std::string& address, const std::string& name) -> std::shared_ptr<Sprite> {
                // Failed lookups count too, which is why tests compare against a count they have
                // saved and not against fixed numbers.
                ++lookups;
                auto it = atlases.find(address);
                return it == atlases.end() ? nullptr : it->second->GetSprite(name);
            });
    }
    // The resolver captured this fixture by pointer and must not stay installed once the fixture
    // is destroyed.
    void TearDown() override { UiImage::SetSpriteResolver(nullptr); }

    // The argument is pasted in as raw JSON, so a string needs its own quotes, and null or a
    // number can be passed as well.
    UiImage* Read(const std::string& sprite) {
        auto t = Template::ParseText(R"({"name": "icon", "components": [{"type": "Image", "sprite": )" + sprite +
                                         R"(, "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.5}]})",
                                     "icon.json");
        return Instantiate(*t)->GetComponent<UiImage>();
    }

    Engine engine;
    std::shared_ptr<SpriteAtlas> atlas;
    std::map<std::string, std::shared_ptr<SpriteAtlas>> atlases;
    int lookups = 0;
};

// Gives results no caller could mistake for the built-in measurer's: twice the font size for each
// byte, not each code point, and a line three times the font size high.
struct Doubling : TextMeasurer {
    Vec2 MeasureLine(std::string_view line, const std::string&, int size, bool) override {
        return {2.0f * size * static_cast<float>(line.size()), 3.0f * size};
    }
};

}  // namespace

TEST_F(WidgetTest, TemplateSpritesResolveWhenFirstNeededAndFramesSwapInTheirAtlas) {
    atlases.clear();  // the atlas is not loaded yet when the template is instantiated
    UiImage* image = Read(R"("Mod1/Atlas/mod1#idle_0")");
    EXPECT_EQ(image->type, UiImage::Type::Filled);
    EXPECT_FLOAT_EQ(image->fillAmount, 0.5f);
    EXPECT_EQ(image->spriteRef.atlas, "Mod1/Atlas/mod1");
    // A miss is not remembered. The next call after the atlas arrives asks again and finds the
    // sprite.
    EXPECT_EQ(image->sprite(), nullptr);

    atlases[atlas->name()] = atlas;  // now it is
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name(), "idle_0");
    const int resolved = lookups;
    image->sprite();
    EXPECT_EQ(lookups, resolved) << "a found sprite is kept";

    image->ShowFrame("idle_2");
    EXPECT_EQ(image->sprite()->name(), "idle_2");
    image->ShowFrame("idle_2");
    EXPECT_EQ(lookups, resolved + 1) << "showing the same frame again costs nothing";
    // A frame the atlas lacks leaves the current one showing, so a wrong name does not blank the
    // image.
    image->ShowFrame("missing");
    EXPECT_EQ(image->sprite()->name(), "idle_2");

    image->SetNativeSize();
    // The size comes from idle_2, the frame still showing, which is 8 wide and 8 + 2 = 10 high.
    EXPECT_EQ(image->rectTransform().sizeDelta, (Vec2{8, 10}));
}

TEST_F(WidgetTest, SpritesSetInCodeAreKeptAndBadReferencesNameTheField) {
    UiImage* image = Read("null");
    EXPECT_EQ(image->sprite(), nullptr);
    auto own = std::make_shared<Sprite>("own", std::make_shared<Image>(4, 4), PixelRect{0, 0, 4, 4});
    image->SetSprite(own);
    image->ShowFrame("idle_1");
    EXPECT_EQ(image->sprite(), own) << "a sprite from code has no atlas to take frames from";
    EXPECT_EQ(Read(R"("")")->sprite(), nullptr);

    // One reference for each way to be malformed: no separator, no atlas, no sprite name, and not
    // a string. Null and the empty string above are valid and mean no sprite.
    for (const char* bad : {R"("no_atlas")", R"("#name")", R"("Mod1/Atlas/mod1#")", "3"}) {
        try {
            Read(bad);
            ADD_FAILURE() << bad << " was accepted";
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find("sprite"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("icon.json"), std::string::npos) << e.what();
        }
    }
}

TEST_F(WidgetTest, TextMeasuresThroughTheInstalledMeasurerOrTheStandIn) {
    GameObject* o = GameObject::Create("label");
    auto* text = o->AddComponent<Text>();
    text->text = "音乐ab\nabc";  // the stand-in counts code points, not bytes
    text->fontSize = 10;
    // At size 10 a code point is 5 wide. The longer line has 4 of them, so 20, and two lines of 10
    // make the height 20.
    EXPECT_EQ(text->PreferredSize(), (Vec2{20, 20}));

    Doubling doubling;
    TextMeasurer::Install(&doubling);
    // The first line is 8 bytes in UTF-8, three for each Chinese character and one for each
    // letter, so 8 * 20 = 160. Two lines of 30 give the height of 60.
    EXPECT_FLOAT_EQ(text->preferredWidth(), 2 * 10 * 8);
    EXPECT_FLOAT_EQ(text->preferredHeight(), 60);
    auto* fitter = o->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = FitMode::PreferredSize;
    fitter->Fit();
    EXPECT_FLOAT_EQ(o->rectTransform().sizeDelta.x, 160);
    // The measurer is a local variable, so it has to be uninstalled before the test returns. The
    // last check shows that the width is measured afresh and not kept from before.
    TextMeasurer::Install(nullptr);
    EXPECT_FLOAT_EQ(text->preferredWidth(), 20);
}
