/*
 * Writes small JSON files under a temporary streaming root and loads them as TestRow lists. SetUp
 * points the paths at the directory first, since the loader is given only a bare list name and
 * finds "datas/<name>.json" below that root by itself. The cases cover field matching, text
 * handling and the inputs that must end in a TableError.
 */
#include "game/tables/JsonUtils.h"

#include <gtest/gtest.h>

#include "engine/files/Paths.h"
#include "tests/game/tables/TestRows.h"
#include "tests/support/TempDir.h"

namespace {

class JsonUtilsTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Paths::Init(dir.path() / "data", dir.path() / "streaming", dir.path() / "res"); }
    void Write(const std::string& name, const std::string& json) {
        testsupport::WriteFile(dir.path() / "streaming" / "datas" / (name + ".json"), json);
    }
    testsupport::TempDir dir;
};

TEST_F(JsonUtilsTest, MembersMatchFieldsWithoutRegardToCase) {
    // The two rows spell the members differently. The unknown "extra" is ignored, and a null name
    // leaves the text empty.
    Write("list", R"([{"ID": 3, "Name": "Ann", "speed": 1.5, "mood": "Wild", "extra": true},
                      {"id": 4, "name": null, "WEIGHT": 2}])");
    const auto rows = JsonUtils::LoadLocalJsonToList<TestRow>("list");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[0].name, "Ann");
    EXPECT_FLOAT_EQ(rows[0].speed, 1.5f);
    EXPECT_EQ(rows[0].mood, Mood::Wild);
    EXPECT_EQ(rows[1].id, 4);
    EXPECT_EQ(rows[1].name, "");
    EXPECT_DOUBLE_EQ(rows[1].weight, 2.0);
}

// A JSON text is taken as it is: table cell quoting does not apply.
TEST_F(JsonUtilsTest, TextsAreNotUnquoted) {
    Write("list", R"([{"name": "\"quoted\""}])");
    EXPECT_EQ(JsonUtils::LoadLocalJsonToList<TestRow>("list").at(0).name, "\"quoted\"");
}

TEST_F(JsonUtilsTest, MissingOrMalformedListsThrow) {
    EXPECT_THROW(JsonUtils::LoadLocalJsonToList<TestRow>("absent"), TableError);
    // One object on its own is not accepted as a list with one row.
    Write("object", R"({"id": 1})");
    EXPECT_THROW(JsonUtils::LoadLocalJsonToList<TestRow>("object"), TableError);
    Write("broken", R"([{"id": 1)");
    EXPECT_THROW(JsonUtils::LoadLocalJsonToList<TestRow>("broken"), TableError);
    // A fraction in an integer field is an error; it is not cut down to 1.
    Write("badint", R"([{"id": 1.5}])");
    EXPECT_THROW(JsonUtils::LoadLocalJsonToList<TestRow>("badint"), TableError);
    // A name that leads out of the datas folder ends in the same error as a missing list.
    EXPECT_THROW(JsonUtils::LoadLocalJsonToList<TestRow>("../escape"), TableError);
}

}  // namespace
