/*
 * Checks how an image finds its sprite through TemplateSpriteResolver. SetUp packages one atlas
 * with the sprite idle, starts the catalogue and installs the resolver. The first lookup returns
 * null and begins loading the atlas, so a test ticks the engine and then asks again.
 */
#include "game/assets/TemplateSpriteResolver.h"

#include <gtest/gtest.h>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/gfx/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "game/assets/AddressableUtil.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"

namespace {

class TemplateSpriteResolverTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        catalogue.AddAtlas("Mod1/Atlas/characters",
                           R"({"image": "c.png", "sprites": {"idle": {"x": 0, "y": 0, "w": 4, "h": 4}}})");
        catalogue.Write();
        ASSERT_TRUE(eng::ImageCodec::SavePng(eng::Image(4, 4), catalogue.AtlasFolder() / "c.png"));
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        // Gives the catalogue ten frames to start; its result is read only after them.
        Run(10);
        ASSERT_TRUE(init.Result());
        TemplateSpriteResolver::Install();
    }
    void TearDown() override { testsupport::ResetProcessState(); }
    // Only fills in the reference; the lookup happens when a test calls sprite().
    eng::ui::Image* MakeImage(const std::string& atlas, const std::string& name) {
        auto* image = eng::GameObject::Create("image")->AddComponent<eng::ui::Image>();
        image->spriteRef = {atlas, name, nullptr};
        return image;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) engine.Tick(1.0f / 60);
    }

    testsupport::TempDir dir;
    eng::Engine engine;
};

}  // namespace

TEST_F(TemplateSpriteResolverTest, TheFirstLookupLoadsTheAtlasAndLaterOnesAnswerAtOnce) {
    auto* image = MakeImage("Mod1/Atlas/characters", "idle");
    EXPECT_EQ(image->sprite(), nullptr);
    EXPECT_TRUE(TemplateSpriteResolver::Instance().loading());
    Run(3);
    EXPECT_FALSE(TemplateSpriteResolver::Instance().loading());
    ASSERT_NE(image->sprite(), nullptr);
    EXPECT_EQ(image->sprite()->name(), "idle");
    // A second image asking without a tick in between shows that the loaded atlas is kept and
    // serves other images too.
    EXPECT_NE(MakeImage("Mod1/Atlas/characters", "idle")->sprite(), nullptr);  // no frame needed now
    EXPECT_EQ(MakeImage("Mod1/Atlas/characters", "nope")->sprite(), nullptr);
}

TEST_F(TemplateSpriteResolverTest, AMissingAtlasIsAskedForOnce) {
    eng::LogCapture log;
    auto* image = MakeImage("Mod9/Atlas/characters", "idle");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(image->sprite(), nullptr);
        Run(2);
    }
    EXPECT_FALSE(TemplateSpriteResolver::Instance().loading());
    int failures = 0;
    // However often the sprite is asked for, the failure may be logged once only. The line names
    // the sprite, not the atlas, and each exact match adds 1.
    for (const auto& [kind, line] : log.lines()) failures += line == "[ERROR]--加载失败[sprite]:idle";
    EXPECT_EQ(failures, 1);
}
