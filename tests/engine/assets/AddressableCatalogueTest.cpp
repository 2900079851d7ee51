/*
 * Runs the addressable catalogue against the files that the fixture writes to a temporary folder.
 * Initialization and loads are asynchronous, so the tests advance engine frames until a task or
 * callback reports its result. Loads need a catalogue first, and successful loads are counted per
 * address until they are released. The cases cover each asset kind, late completion, failures,
 * counting, rejected file names, and replacing or updating catalogues. The last test covers
 * Resources, which loads an atlas directly, with no task or tick.
 */
#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/gfx/SpriteAtlas.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "tests/engine/assets/CatalogueFixture.h"

using namespace eng;

namespace assettest {

TEST_F(CatalogueTest, LoadsEachKindByAddress) {
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    EXPECT_EQ(catalogue().LoadedVersion(), "1.0.0");

    const Asset prefab = Await(catalogue().LoadAssetAsync(kPrefab));
    ASSERT_EQ(prefab.kind(), AssetKind::Template);
    GameObject* layer = Instantiate(*prefab.asTemplate());
    ASSERT_TRUE(layer->GetComponent<Probe>());
    EXPECT_EQ(layer->GetComponent<Probe>()->level, 7);

    const auto atlas = Await(catalogue().LoadAssetAsync(kAtlas)).asAtlas();
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->spriteNames(), (std::vector<std::string>{"left", "right"}));
    const auto right = atlas->GetSprite("right");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->rect(), (PixelRect{32, 0, 32, 32}));
    // GetPixel takes coordinates of the whole 64x32 texture, not of the sprite: x = 40 lies in the
    // right half, which the fixture fills with half-transparent blue.
    EXPECT_EQ(right->texture()->GetPixel(40, 5), (Rgba8{0, 0, 255, 128}));
    // An unknown sprite name gives null rather than an error or a default sprite.
    EXPECT_EQ(atlas->GetSprite("cover_9"), nullptr);

    const auto clip = Await(catalogue().LoadAssetAsync(kClip)).asAudio();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->frequency(), 48000);
    EXPECT_EQ(clip->samples(), 4800);
}

TEST_F(CatalogueTest, CompletionArrivesOnALaterFrame) {
    auto init = catalogue().InitializeAsync();
    EXPECT_FALSE(init.IsCompleted());
    engine.Tick(1.0f / 60);
    ASSERT_TRUE(init.IsCompleted());

    int calls = 0;
    int failures = 0;
    auto count = [&](const Asset&, bool ok) {
        ++calls;
        if (!ok) ++failures;
    };
    catalogue().LoadAsset(kPrefab, count);
    auto task = catalogue().LoadAssetAsync(kClip);
    // Neither form of load may finish inside the call that starts it, so a caller can rely on its
    // callback running later.
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(task.IsCompleted());
    engine.Tick(1.0f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(task.IsCompleted());

    // Already loaded and unknown addresses wait for the next frame as well.
    catalogue().LoadAsset(kPrefab, count);
    catalogue().LoadAsset("No/Such.prefab", count);
    EXPECT_EQ(calls, 1);
    engine.Tick(1.0f / 60);
    // One earlier call plus the two just queued makes three; the single failure comes from the
    // unknown address.
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(failures, 1);
}

TEST_F(CatalogueTest, FailedLoadsReportFalseWithTheReason) {
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    struct Case {
        const char* address;
        const char* reason;
    };
    // Each row breaks at a different stage: no catalogue entry, an entry whose file was never
    // written, a template with an unregistered component type, a file that is not valid audio, and
    // an atlas whose image path climbs out with "..". The audio row expects "NotAudio.wav" because
    // the log names the file behind the address as well.
    const Case cases[] = {
        {"No/Such.prefab", "unknown address"},
        {"Broken/Missing.prefab", "no such file"},
        {"Broken/Bad.prefab", "NoSuchComponent"},
        {"Broken/NotAudio.ogg", "NotAudio.wav"},
        {"Broken/BadImage.spriteatlas", "is not allowed"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        bool called = false;
        bool succeeded = true;
        Asset received;
        catalogue().LoadAsset(c.address, [&](const Asset& asset, bool ok) {
            called = true;
            succeeded = ok;
            received = asset;
        });
        // A second load of the same address, started after the callback one. Waiting for this task
        // is enough only if the callback has run by then, which the next check confirms.
        auto task = catalogue().LoadAssetAsync(c.address);
        ASSERT_TRUE(Finish(task)) << c.address;
        EXPECT_TRUE(called) << c.address;
        EXPECT_FALSE(succeeded) << c.address;
        EXPECT_TRUE(received.empty()) << c.address;
        // A failed load is an ordinary result, an empty Asset, and not an exception stored in the
        // task. Callers have to test the asset itself.
        EXPECT_FALSE(task.IsFaulted()) << c.address;
        EXPECT_TRUE(task.Result().empty()) << c.address;
        // A failed load must not leave a count behind, since the caller has nothing to release.
        EXPECT_EQ(catalogue().ReferenceCount(c.address), 0) << c.address;
        EXPECT_TRUE(log.ContainsSubstring(c.address) && log.ContainsSubstring(c.reason)) << c.address;
    }
}

TEST_F(CatalogueTest, LoadsOfOneAddressShareOneCountedAsset) {
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    Asset first;
    Asset second;
    catalogue().LoadAsset(kAtlas, [&](const Asset& asset, bool) { first = asset; });
    // Started before the first load has completed, so both requests for the address are pending
    // together. They must still end in one object, with a count for each caller.
    catalogue().LoadAsset(kAtlas, [&](const Asset& asset, bool) { second = asset; });
    ASSERT_TRUE(TickUntil([&] { return first && second; }));
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(catalogue().ReferenceCount(kAtlas), 2);

    Asset third = Await(catalogue().LoadAssetAsync(kAtlas));
    EXPECT_EQ(third.get(), first.get());
    EXPECT_EQ(catalogue().ReferenceCount(kAtlas), 3);

    // A weak pointer watches the atlas without keeping it alive, so the test can later see whether
    // the object was really destroyed.
    const std::weak_ptr<SpriteAtlas> weak = first.asAtlas();
    // Release accepts the Asset, the typed pointer or the address, and each call takes off one
    // count: 3, 2, 1, 0.
    EXPECT_TRUE(catalogue().Release(first));
    EXPECT_TRUE(catalogue().Release(second.asAtlas()));  // the typed pointer a caller keeps
    EXPECT_EQ(catalogue().ReferenceCount(kAtlas), 1);
    EXPECT_TRUE(catalogue().Release(kAtlas));
    EXPECT_EQ(catalogue().ReferenceCount(kAtlas), 0);
    {
        LogCapture log;
        // With the count at zero a further release returns false and logs, by address as well as
        // by asset, even though "third" still points to the object.
        EXPECT_FALSE(catalogue().Release(kAtlas));
        EXPECT_FALSE(catalogue().Release(third));
        EXPECT_TRUE(log.ContainsSubstring("not loaded"));
    }
    // The local handles share ownership, so they must be cleared before the check; otherwise the
    // atlas would stay alive whatever the catalogue does.
    first = second = third = Asset();
    EXPECT_TRUE(weak.expired()) << "the catalogue still holds an unloaded atlas";

    // Loading after the full unload starts a new count at 1 instead of carrying on from the old
    // one.
    const Asset again = Await(catalogue().LoadAssetAsync(kAtlas));
    EXPECT_TRUE(again);
    EXPECT_EQ(catalogue().ReferenceCount(kAtlas), 1);
}

TEST_F(CatalogueTest, HostileFileNamesAreSkippedWithALogLine) {
    // Capture starts before initialization because bad entries are dropped while the catalogue is
    // read, not when their address is loaded.
    LogCapture log;
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    EXPECT_TRUE(log.ContainsSubstring("\"Hostile/Up.prefab\" skipped: file name \"../x.prefab.json\" is not allowed"));
    EXPECT_TRUE(log.ContainsSubstring("\"Hostile/Abs.prefab\" skipped"));
    // The fixture does write a valid template at the place "../x.prefab.json" leads to, so an
    // empty result here means the name was refused, not that the file was absent.
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync("Hostile/Up.prefab")).empty());
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync("Hostile/Abs.prefab")).empty());
    // Bad entries cost only themselves; the rest of the same catalogue stays usable.
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync(kPrefab)));
}

TEST_F(CatalogueTest, CataloguesAreDroppedAndLoadedByPath) {
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    // Clearing removes both the version and the known addresses, so the prefab load below comes
    // back empty until a catalogue is loaded again.
    catalogue().ClearLoadedCatalogs();
    EXPECT_EQ(catalogue().LoadedVersion(), std::nullopt);
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync(kPrefab)).empty());

    ASSERT_TRUE(Await(catalogue().LoadContentCatalogAsync(AddressableCatalogue::PackagedCataloguePath())));
    EXPECT_EQ(catalogue().LoadedVersion(), "1.0.0");
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync(kClip)));

    // Loaded last wins for an address both catalogues hold; its files are relative to its own folder.
    WriteTemplate(dir / "extra/Other.prefab.json", 9);
    testsupport::WriteFile(
        dir / "extra/catalog.json",
        R"({"assets": {"LocalUI/Prefabs/Layers/MainLayer.prefab": {"file": "Other.prefab.json", "kind": "template"}}})");
    ASSERT_TRUE(Await(catalogue().LoadContentCatalogAsync(dir / "extra/catalog.json")));
    // The extra catalogue has no custom_version, and the reported version follows the catalogue
    // loaded last, so it becomes empty instead of staying "1.0.0".
    EXPECT_EQ(catalogue().LoadedVersion(), std::nullopt);
    const Asset prefab = Await(catalogue().LoadAssetAsync(kPrefab));
    ASSERT_TRUE(prefab);
    // The packaged prefab carries level 7 and the extra one 9, so the number tells which catalogue
    // supplied the file.
    EXPECT_EQ(Instantiate(*prefab.asTemplate())->GetComponent<Probe>()->level, 9);

    // Valid JSON, but an array at the top level. It fails like the absent file does, with false
    // rather than a faulted task.
    testsupport::WriteFile(dir / "list.json", "[1, 2]");
    LogCapture log;
    EXPECT_FALSE(Await(catalogue().LoadContentCatalogAsync(dir / "absent.json")));
    EXPECT_FALSE(Await(catalogue().LoadContentCatalogAsync(dir / "list.json")));
    EXPECT_TRUE(log.ContainsSubstring("list.json: not a catalogue"));
}

TEST_F(CatalogueTest, InitializeTakesAnAppliedUpdateUnlessItIsBroken) {
    const auto update = AddressableCatalogue::UpdatedCataloguePath();
    // Only the catalogue is replaced here. The prefab entry gives no location, so its file is
    // still looked up in the packaged folder.
    testsupport::WriteFile(update, R"({"custom_version": "2.0.0", "assets": {
        "LocalUI/Prefabs/Layers/MainLayer.prefab": {"file": "LocalUI/Prefabs/Layers/MainLayer.prefab.json", "kind": "template"}}})");
    ASSERT_TRUE(Await(catalogue().InitializeAsync()));
    EXPECT_EQ(catalogue().LoadedVersion(), "2.0.0");
    EXPECT_TRUE(Await(catalogue().LoadAssetAsync(kPrefab))) << "packaged files of an update come from the app";

    // The catalogue is a single shared instance, so it has to be reset for the next
    // InitializeAsync to start over and read the changed files.
    AddressableCatalogue::ResetForTests();
    testsupport::WriteFile(update, "{ broken");
    {
        LogCapture log;
        // An unreadable update is not fatal: initialization still succeeds with the packaged
        // version and leaves a log line.
        ASSERT_TRUE(Await(catalogue().InitializeAsync()));
        EXPECT_EQ(catalogue().LoadedVersion(), "1.0.0");
        EXPECT_TRUE(log.ContainsSubstring("Catalogue update unusable"));
    }

    AddressableCatalogue::ResetForTests();
    std::filesystem::remove(update);
    std::filesystem::remove(AddressableCatalogue::PackagedCataloguePath());
    // With neither an update nor a packaged catalogue left there is nothing to fall back on, and
    // initialization returns false.
    EXPECT_FALSE(Await(catalogue().InitializeAsync()));
}

TEST_F(CatalogueTest, ResourcesAtlasesLoadAtOnceOrGiveNothing) {
    WriteAtlas(resources / "Atlas", "common");
    const auto atlas = Resources::LoadSpriteAtlas("Atlas/common");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->name(), "common");
    ASSERT_TRUE(atlas->GetSprite("left"));
    EXPECT_EQ(atlas->GetSprite("left")->rect(), (PixelRect{0, 0, 32, 32}));

    EXPECT_EQ(Resources::LoadSpriteAtlas("Atlas/Mod42"), nullptr);
    // From the resources folder this path leads to an atlas the fixture really wrote, so null
    // shows that leaving the folder is refused.
    EXPECT_EQ(Resources::LoadSpriteAtlas("../streaming/aa/LocalUI/Atlas/mainLayer"), nullptr);
    // The description itself is readable, but the image it names does not exist; the log must name
    // that image.
    testsupport::WriteFile(resources / "Atlas/broken.atlas.json", R"({"image": "none.png", "sprites": {}})");
    LogCapture log;
    EXPECT_EQ(Resources::LoadSpriteAtlas("Atlas/broken"), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("none.png"));
}

}  // namespace assettest
