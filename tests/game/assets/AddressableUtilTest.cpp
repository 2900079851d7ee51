/*
 * Checks how sprite, atlas, prefab and audio requests are answered, logged and reference-counted,
 * both when the asset loads and when it is missing or broken. The fixture writes a small catalogue
 * with one good atlas, one broken atlas and one prefab, then initialises it. Tests issue requests,
 * tick the engine through Run until the callbacks have come, and compare the answers with the
 * catalogue's reference counts. The atlases of AtlasUtil are tested apart from this, from files
 * written under the resources folder.
 */
#include <gtest/gtest.h>

#include "engine/assets/AddressableCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/files/Paths.h"
#include "engine/gfx/Image.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/image/ImageCodec.h"
#include "engine/log/Log.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/AtlasUtil.h"
#include "tests/support/CatalogueWriter.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TempDir.h"
#include "tests/support/TickUntil.h"

namespace {

// Splits a 16 by 8 image into two 8 by 8 halves: cover_1 starts at x 0 and cover_2 at x 8. Images
// saved for this table must be at least that size.
const char* kAtlasTable =
    R"({"image": "covers.png", "sprites": {"cover_1": {"x": 0, "y": 0, "w": 8, "h": 8}, "cover_2": {"x": 8, "y": 0, "w": 8, "h": 8}}})";

class AddressableUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::ResetProcessState();
        eng::Paths::Init(dir / "data", dir / "streaming", dir / "resources");
        testsupport::CatalogueWriter catalogue(dir / "streaming");
        catalogue.AddAtlas("LocalUI/Atlas/mainLayer", kAtlasTable);
        catalogue.AddBroken("LocalUI/Atlas/broken.spriteatlas", gen::CatalogueWriter::Kind::Atlas);
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/TipWindow", R"({"name": "TipWindow"})");
        catalogue.Write();
        eng::Image png(16, 8);
        png.Fill({200, 40, 40, 255});
        // The table refers to this image by name, so it has to be in the atlas folder before
        // anything loads the atlas.
        ASSERT_TRUE(eng::ImageCodec::SavePng(png, catalogue.AtlasFolder() / "covers.png"));
        auto init = eng::AddressableCatalogue::Instance().InitializeAsync();
        Run([&] { return init.IsCompleted(); });
        // A failure here is fatal in SetUp, so the test body is not run against an unusable
        // catalogue.
        ASSERT_TRUE(init.Result());
    }
    void TearDown() override { testsupport::ResetProcessState(); }
    template <class Pred>
    void Run(Pred done) {
        // Returns at the limit even if done never turned true, without failing the test, so
        // callers check the outcome again afterwards.
        testsupport::TickUntil(engine, done, 20);
    }
    // Takes the catalogue's full address, including ".spriteatlas", whereas the AddressableUtil
    // calls for the same atlas leave the suffix off.
    int Refs(const std::string& address) { return eng::AddressableCatalogue::Instance().ReferenceCount(address); }

    testsupport::TempDir dir;
    eng::Engine engine;
};

}  // namespace

TEST_F(AddressableUtilTest, ConcurrentSpriteRequestsShareOneLoadAndAnswerInOrder) {
    auto& util = AddressableUtil::Instance();
    std::vector<std::string> answers;
    auto record = [&](const char* tag) {
        // tag is copied because the callback can run after record has returned; answers is held by
        // reference and outlives the waits below.
        return [&answers, tag](std::shared_ptr<eng::Sprite> s, bool ok) {
            answers.push_back(std::string(tag) + ":" + (ok ? "ok" : "fail") + ":" + (s ? s->name() : "none"));
        };
    };
    util.LoadSprite("LocalUI/Atlas/mainLayer", "cover_1", record("a"));
    util.LoadSprite("LocalUI/Atlas/mainLayer", "cover_2", record("b"));
    EXPECT_TRUE(answers.empty());
    Run([&] { return answers.size() == 2; });
    EXPECT_EQ(answers, (std::vector<std::string>{"a:ok:cover_1", "b:ok:cover_2"}));
    // Two sprite requests leave one reference, since they shared a single load; that is why one
    // ReleaseAtlas below brings the count to 0.
    EXPECT_EQ(Refs("LocalUI/Atlas/mainLayer.spriteatlas"), 1);

    // Loaded: answered before LoadSprite returns; a missing sprite is a present atlas with no sprite.
    util.LoadSprite("LocalUI/Atlas/mainLayer", "nope", record("c"));
    EXPECT_EQ(answers.back(), "c:ok:none");

    util.ReleaseAtlas("LocalUI/Atlas/mainLayer");
    EXPECT_EQ(Refs("LocalUI/Atlas/mainLayer.spriteatlas"), 0);
    util.ReleaseAtlas("LocalUI/Atlas/mainLayer");  // no longer held: nothing happens
    // The release emptied the cache, so this request has to load the atlas again and needs ticks.
    // Three answers exist already, so the fourth is its own.
    util.LoadSprite("LocalUI/Atlas/mainLayer", "cover_1", record("d"));
    Run([&] { return answers.size() == 4; });
    EXPECT_EQ(answers.back(), "d:ok:cover_1");
}

TEST_F(AddressableUtilTest, FailedAtlasAnswersEveryWaiterAndTheNextRequestLoadsAgain) {
    auto& util = AddressableUtil::Instance();
    eng::LogCapture log;
    int failures = 0;
    // Counts an answer when it reports failure and also carries no sprite, so reaching 2 proves
    // both parts for both waiters.
    auto fail = [&](std::shared_ptr<eng::Sprite> s, bool ok) { failures += (!ok && !s) ? 1 : 0; };
    util.LoadSprite("LocalUI/Atlas/broken", "x1", fail);
    util.LoadSprite("LocalUI/Atlas/broken", "x2", fail);
    Run([&] { return failures == 2; });
    EXPECT_EQ(failures, 2);
    EXPECT_TRUE(log.Contains("[ERROR]--加载失败[sprite]:x1"));
    util.LoadSprite("LocalUI/Atlas/broken", "x3", fail);
    Run([&] { return failures == 3; });
    EXPECT_EQ(failures, 3);
}

TEST_F(AddressableUtilTest, CallbackAndAwaitableFormsWithTheirFailureLogs) {
    auto& util = AddressableUtil::Instance();
    eng::LogCapture log;
    // Each flag starts at the opposite of its expected value, so a callback that never runs fails
    // the test too.
    bool prefabOk = false, missingOk = true, asyncMissing = true;
    util.LoadPrefab("LocalUI/Prefabs/Layers/TipWindow",
                    [&](std::shared_ptr<eng::Template> t, bool ok) { prefabOk = ok && t; });
    util.LoadPrefab("LocalUI/Prefabs/Layers/Nope", [&](std::shared_ptr<eng::Template>, bool ok) { missingOk = ok; });
    util.LoadAudio("Mod1/Audio/none", [](std::shared_ptr<eng::AudioClip>, bool) {});
    util.LoadAtlas("LocalUI/Atlas/broken", [](std::shared_ptr<eng::SpriteAtlas>, bool) {});
    auto task = util.LoadPrefabAsync("LocalUI/Prefabs/Layers/Nope2",
                                     [&](std::shared_ptr<eng::Template>, bool ok) { asyncMissing = ok; });
    Run([&] { return task.IsCompleted(); });
    // The task covers the awaitable request alone. This predicate never holds, so Run goes to its
    // limit and gives the callback requests time to finish and log.
    Run([&] { return false; });
    EXPECT_TRUE(prefabOk);
    EXPECT_FALSE(missingOk);
    EXPECT_FALSE(asyncMissing);
    EXPECT_TRUE(log.Contains("[ERROR]--加载失败[预制体]: LocalUI/Prefabs/Layers/Nope"));
    EXPECT_TRUE(log.Contains("[ERROR]--加载失败[声音]: Mod1/Audio/none"));
    EXPECT_TRUE(log.Contains("[ERROR]--加载失败[图集]:LocalUI/Atlas/broken"));
    EXPECT_FALSE(log.Contains(
        "[ERROR]--加载失败[预制体]: LocalUI/Prefabs/Layers/Nope2"));  // the awaitable form logs nothing of its own
}

TEST_F(AddressableUtilTest, LoadAtlasTwiceReferencesTwiceWithoutTheSpriteCache) {
    auto& util = AddressableUtil::Instance();
    int loaded = 0;
    util.LoadAtlas("LocalUI/Atlas/mainLayer", [&](std::shared_ptr<eng::SpriteAtlas> a, bool ok) { loaded += ok && a; });
    auto task = util.LoadAtlasAsync("LocalUI/Atlas/mainLayer",
                                    [&](std::shared_ptr<eng::SpriteAtlas> a, bool ok) { loaded += ok && a; });
    Run([&] { return loaded == 2; });
    // Unlike LoadSprite, each atlas request adds a reference of its own, even for the same
    // address.
    EXPECT_EQ(Refs("LocalUI/Atlas/mainLayer.spriteatlas"), 2);
    util.ReleaseAtlas("LocalUI/Atlas/mainLayer");  // never went through LoadSprite
    // ReleaseAtlas gives back the reference held by the sprite cache. There is none here, so both
    // references taken by the direct loads stay.
    EXPECT_EQ(Refs("LocalUI/Atlas/mainLayer.spriteatlas"), 2);
}

TEST_F(AddressableUtilTest, MissingModAtlasIsRememberedButFixedAtlasesTryAgain) {
    // Both lookups run before any file exists: the first null is kept for number 7, while the
    // common atlas is looked up anew after the files are written.
    EXPECT_EQ(AtlasUtil::getAtlas_mod(7), nullptr);
    EXPECT_EQ(AtlasUtil::getAtlas_common(), nullptr);
    const auto atlasDir = dir / "resources" / "Atlas";
    std::filesystem::create_directories(atlasDir);
    eng::Image png(16, 8);
    ASSERT_TRUE(eng::ImageCodec::SavePng(png, atlasDir / "covers.png"));
    testsupport::WriteFile(atlasDir / "Mod7.atlas.json", kAtlasTable);
    testsupport::WriteFile(atlasDir / "common.atlas.json", kAtlasTable);
    EXPECT_EQ(AtlasUtil::getAtlas_mod(7), nullptr);  // the number is not tried again
    ASSERT_NE(AtlasUtil::getAtlas_common(), nullptr);
    EXPECT_NE(AtlasUtil::getAtlas_common()->GetSprite("cover_2"), nullptr);
    // No table was written for number 8, and its lookup must not fall back to the common atlas.
    EXPECT_NE(AtlasUtil::getAtlas_mod(8), AtlasUtil::getAtlas_common());
}

TEST_F(AddressableUtilTest, AThrowingSpriteCallbackDoesNotKeepTheAtlasLoading) {
    auto& util = AddressableUtil::Instance();
    // The good atlas takes the path that answers waiters after a load, the broken one the path
    // that answers them after a failure; a throw must be contained in both.
    for (const char* atlas : {"LocalUI/Atlas/mainLayer", "LocalUI/Atlas/broken"}) {
        SCOPED_TRACE(atlas);
        // A new capture for each atlas, so the message found below cannot come from the previous
        // round.
        eng::LogCapture log;
        int answered = 0;
        auto answer = [&](std::shared_ptr<eng::Sprite>, bool) { ++answered; };
        util.LoadSprite(atlas, "cover_1", [&](std::shared_ptr<eng::Sprite>, bool) {
            // Counted before the throw, so the total of 2 means that the throwing callback ran and
            // the waiter queued behind it was still answered.
            ++answered;
            throw std::runtime_error("icon gone");
        });
        util.LoadSprite(atlas, "cover_2", answer);
        Run([&] { return answered == 2; });
        EXPECT_EQ(answered, 2);
        EXPECT_TRUE(log.Contains("Exception in LoadSprite: icon gone"));
        // Neither stuck as loading: a later request is answered too.
        util.LoadSprite(atlas, "cover_2", answer);
        Run([&] { return answered == 3; });
        EXPECT_EQ(answered, 3);
    }
}
