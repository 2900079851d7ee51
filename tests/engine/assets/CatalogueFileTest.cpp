/*
 * Parses catalogue texts held in the tests and checks what becomes of each entry. Faults are
 * handled at two levels: a bad entry is skipped with a log line naming it while its neighbours
 * stay, but a text that is no catalogue at all yields nothing and sets the error. The two folders
 * given to Parse are the roots for packaged and remote files. No file is read, so the paths need
 * not exist.
 */
#include <gtest/gtest.h>

#include "engine/assets/CatalogueFile.h"
#include "engine/log/Log.h"

using namespace eng;

TEST(CatalogueFile, ResolvesEachLocationAndSkipsBadEntries) {
    // Must exist before Parse runs, since the skipped entries are checked through the log lines it
    // captures.
    LogCapture log;
    std::string error;
    const auto catalogue = CatalogueFile::Parse(R"({"custom_version": "3.1", "assets": {
        "A.prefab": {"file": "ui/A.prefab.json", "kind": "template"},
        "B.ogg": {"file": "mods/b.ogg", "kind": "audio", "location": "remote"},
        "C.spriteatlas": {"file": "c.atlas.json", "kind": "atlas", "location": "packaged"},
        "bad kind": {"file": "x", "kind": "shader"},
        "bad location": {"file": "x", "kind": "audio", "location": "moon"},
        "no file": {"kind": "audio"},
        "dot dot": {"file": "ui/../../x", "kind": "audio"},
        "absolute": {"file": "/x", "kind": "audio", "location": "remote"},
        "not an object": 3}})",
                                                "test", "/app/aa", "/data/aa/cache", &error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->customVersion(), "3.1");
    // Three of the nine entries survive; the other six each break one rule.
    EXPECT_EQ(catalogue->entries().size(), 3u);

    const CatalogueEntry* a = catalogue->Find("A.prefab");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->kind, AssetKind::Template);
    // The entry names no location, so it counts as packaged and resolves under the first folder.
    EXPECT_EQ(a->path, std::filesystem::path("/app/aa/ui/A.prefab.json"));
    const CatalogueEntry* b = catalogue->Find("B.ogg");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->location, AssetLocation::Remote);
    EXPECT_EQ(b->file, "mods/b.ogg");
    // A remote entry resolves under the cache folder, while `file` keeps the relative path as
    // written.
    EXPECT_EQ(b->path, std::filesystem::path("/data/aa/cache/mods/b.ogg"));
    EXPECT_EQ(catalogue->Find("C.spriteatlas")->kind, AssetKind::Atlas);

    // Both ".." and absolute paths are refused, as either could lead outside the root folder. The
    // "test" before each message is the label passed to Parse.
    for (const char* skipped : {"bad kind", "bad location", "no file", "dot dot", "absolute", "not an object"})
        EXPECT_TRUE(log.ContainsSubstring(std::string("test: asset \"") + skipped + "\" skipped")) << skipped;
}

// A version that is not text, like the number 2, is treated as absent and does not fail the
// catalogue; "assets" may be missing too, but if present it must be an object.
TEST(CatalogueFile, VersionIsTextOnlyAndNonCataloguesFail) {
    std::string error;
    EXPECT_EQ(CatalogueFile::Parse(R"({"custom_version": 2})", "t", "a", "b", &error)->customVersion(), std::nullopt);
    EXPECT_EQ(CatalogueFile::Parse(R"({})", "t", "a", "b", &error)->customVersion(), std::nullopt);
    for (const char* text : {"", "{", "[]", R"({"assets": []})"}) {
        EXPECT_FALSE(CatalogueFile::Parse(text, "t", "a", "b", &error)) << text;
        EXPECT_EQ(error, "t: not a catalogue");
    }
}

// Size and hash go together: an entry has both or neither, the size a whole number that is not
// negative and the hash not empty. One with only half of the pair is skipped rather than kept
// unchecked.
TEST(CatalogueFile, RemoteFilesCarryTheirSizeAndHashOrAreSkipped) {
    LogCapture log;
    std::string error;
    const auto catalogue = CatalogueFile::Parse(R"({"assets": {
        "Checked.ogg": {"file": "b.ogg", "kind": "audio", "location": "remote", "size": 1200, "hash": "h1"},
        "Atlas.spriteatlas": {"file": "a.atlas.json", "kind": "atlas", "location": "remote", "size": 80, "hash": "h2",
                              "image": {"size": 5000, "hash": "h3"}},
        "Unchecked.ogg": {"file": "u.ogg", "kind": "audio", "location": "remote"},
        "negative size": {"file": "x", "kind": "audio", "size": -1, "hash": "h"},
        "fractional size": {"file": "x", "kind": "audio", "size": 1.5, "hash": "h"},
        "size as text": {"file": "x", "kind": "audio", "size": "12", "hash": "h"},
        "size without hash": {"file": "x", "kind": "audio", "size": 12},
        "hash without size": {"file": "x", "kind": "audio", "hash": "h"},
        "empty hash": {"file": "x", "kind": "audio", "size": 12, "hash": ""},
        "image not an object": {"file": "x", "kind": "atlas", "image": 5},
        "image without facts": {"file": "x", "kind": "atlas", "image": {}}}})",
                                                "test", "/app/aa", "/data/aa/cache", &error);
    ASSERT_TRUE(catalogue) << error;
    EXPECT_EQ(catalogue->entries().size(), 3u);
    const CatalogueEntry* checked = catalogue->Find("Checked.ogg");
    ASSERT_TRUE(checked && checked->facts);
    EXPECT_EQ(checked->facts->size, 1200u);
    EXPECT_EQ(checked->facts->hash, "h1");
    // An atlas can carry a second size and hash for its image, apart from those of its own file;
    // an entry without "image" has none.
    EXPECT_FALSE(checked->imageFacts);
    const CatalogueEntry* atlas = catalogue->Find("Atlas.spriteatlas");
    ASSERT_TRUE(atlas && atlas->imageFacts);
    EXPECT_EQ(atlas->imageFacts->size, 5000u);
    EXPECT_EQ(atlas->imageFacts->hash, "h3");
    EXPECT_FALSE(catalogue->Find("Unchecked.ogg")->facts) << "an older catalogue's entry is still read";
    // A bad "image" costs the whole entry, not just its image facts.
    for (const char* skipped : {"negative size", "fractional size", "size as text", "size without hash",
                                "hash without size", "empty hash", "image not an object", "image without facts"})
        EXPECT_TRUE(log.ContainsSubstring(std::string("test: asset \"") + skipped + "\" skipped")) << skipped;
}
