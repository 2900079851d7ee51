/*
 * Stores values through the static Prefs interface and checks them by getter, after reopening, and
 * by reading the SQLite table directly. One store is open at a time for the whole process, so Open
 * and Close frame every test that saves something. The later tests hand Open files it cannot use:
 * a damaged or foreign file must be set aside unchanged and replaced by a fresh store, while a
 * path that cannot be created must leave the store closed.
 */
#include "engine/store/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <random>
#include <vector>

#include "engine/log/Log.h"
#include "tests/support/TempDir.h"

using eng::Prefs;

namespace {

// Each test gets a new fixture and so a new folder. TearDown closes the store before _temp is
// destroyed, so the file is no longer in use by then.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override { Prefs::Open(file()); }
    void TearDown() override { Prefs::Close(); }
    std::filesystem::path file() const { return _temp / "save/prefs.db"; }

    // Reads the table the way an outside tool would: (key -> "kind|value").
    std::map<std::string, std::string> ReadTable() const {
        // A second, read-only connection beside the open store, so the result does not depend on
        // the getters.
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &statement, nullptr), SQLITE_OK);
        std::map<std::string, std::string> rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            // Asks for text whatever the column holds; SQLite turns the integer kind into its
            // digits.
            auto column = [&](int i) {
                return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
            };
            rows[column(0)] = column(1) + "|" + column(2);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    testsupport::TempDir _temp;
};

TEST_F(PrefsTest, EachKindRoundTripsAndOverwrites) {
    EXPECT_TRUE(Prefs::IsOpen());
    Prefs::SetInt("coins", -42);
    Prefs::SetFloat("volume", 0.35f);
    Prefs::SetString("name", "玩家 \"one\"\nline two");
    EXPECT_EQ(Prefs::GetInt("coins"), -42);
    EXPECT_EQ(Prefs::GetFloat("volume"), 0.35f);
    EXPECT_EQ(Prefs::GetString("name"), "玩家 \"one\"\nline two");

    // Compared exactly, bit rounding included: 0.1 and a third have no finite binary form,
    // 3.4028235e38 is the largest float, and 16777217 already becomes 16777216 in the literal
    // because floats have 24 bits of precision.
    for (float value : {0.1f, 1.0f / 3.0f, -2.5e-38f, 3.4028235e38f, 16777217.0f}) {
        Prefs::SetFloat("f", value);
        EXPECT_EQ(Prefs::GetFloat("f"), value);
    }

    Prefs::SetInt("coins", 7);
    EXPECT_EQ(Prefs::GetInt("coins"), 7);
    // A key has one value of one kind. The text replaces the number, so GetInt afterwards gives
    // its default 5 and not the earlier 7.
    Prefs::SetString("coins", "now text");
    EXPECT_EQ(Prefs::GetString("coins"), "now text");
    EXPECT_EQ(Prefs::GetInt("coins", 5), 5);
}

TEST_F(PrefsTest, MissingKeyOrOtherKindGivesTheDefault) {
    Prefs::SetInt("level", 3);
    Prefs::SetFloat("ratio", 2.5f);
    Prefs::SetString("label", "12");
    EXPECT_EQ(Prefs::GetInt("absent", 9), 9);
    EXPECT_EQ(Prefs::GetString("absent", "none"), "none");
    // Kinds are not converted into each other: the integer 3 is not widened to a float, and
    // further down the text "12" is not parsed as a number.
    EXPECT_EQ(Prefs::GetFloat("level", -1.0f), -1.0f);
    EXPECT_EQ(Prefs::GetString("level", "d"), "d");
    EXPECT_EQ(Prefs::GetInt("ratio", -1), -1);
    EXPECT_EQ(Prefs::GetInt("label", -1), -1);
    EXPECT_EQ(Prefs::GetFloat("label", -1.0f), -1.0f);
}

TEST_F(PrefsTest, HasKeyDeleteKeyAndDeleteAll) {
    Prefs::SetInt("a", 1);
    Prefs::SetString("b", "");
    EXPECT_TRUE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    EXPECT_FALSE(Prefs::HasKey("c"));
    Prefs::DeleteKey("a");
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_TRUE(Prefs::HasKey("b"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("b"));
}

TEST_F(PrefsTest, ValuesSurviveCloseAndReopen) {
    Prefs::SetInt("best", 1200);
    Prefs::SetFloat("music", 0.5f);
    Prefs::SetString("lang", "中文");
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::Open(file());
    EXPECT_EQ(Prefs::GetInt("best"), 1200);
    EXPECT_EQ(Prefs::GetFloat("music"), 0.5f);
    EXPECT_EQ(Prefs::GetString("lang"), "中文");
}

TEST_F(PrefsTest, FileIsAPlainReadableTable) {
    Prefs::SetInt("coins", 10);
    Prefs::SetFloat("volume", 0.1f);
    Prefs::SetString("name", "Ada");
    // Read while the store is still open: the WAL must not hide committed rows.
    const auto rows = ReadTable();
    // The kind is 1 for integers, 2 for floats and 3 for strings. A float widened to double would
    // show as 0.100000001490116, so 0.1 means it was written with just the digits a float needs.
    EXPECT_EQ(rows, (std::map<std::string, std::string>{{"coins", "1|10"}, {"volume", "2|0.1"}, {"name", "3|Ada"}}));
}

TEST_F(PrefsTest, HostileKeysAreStoredAsData) {
    // The quote and bracket would end a literal if the key were pasted into the SQL. The key must
    // come back letter for letter, and deleting it must leave the other row alone.
    const std::string nasty = "x'); DROP TABLE prefs; --\"";
    Prefs::SetString(nasty, "v;'\"");
    Prefs::SetInt("plain", 1);
    EXPECT_EQ(Prefs::GetString(nasty), "v;'\"");
    EXPECT_TRUE(Prefs::HasKey("plain"));
    EXPECT_EQ(ReadTable().count(nasty), 1u);
    Prefs::DeleteKey(nasty);
    EXPECT_FALSE(Prefs::HasKey(nasty));
    EXPECT_TRUE(Prefs::HasKey("plain"));
}

TEST(PrefsClosed, GettersGiveDefaultsAndSettersReportTheLoss) {
    // The store is shared by the process, so the test makes sure that none is open before it
    // begins.
    Prefs::Close();
    eng::LogCapture capture;
    EXPECT_FALSE(Prefs::IsOpen());
    Prefs::SetInt("lost", 1);
    EXPECT_TRUE(capture.Contains("Prefs: no store open, 'lost' not saved"));
    EXPECT_EQ(Prefs::GetInt("lost", 4), 4);
    EXPECT_FALSE(Prefs::HasKey("lost"));
}

// The files in the folder whose name starts with "prefs.db.damaged-".
std::vector<std::filesystem::path> DamagedCopies(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> copies;
    // Looks at this folder only, not below it, and in no particular order.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("prefs.db.damaged-")) copies.push_back(entry.path());
    return copies;
}

std::string NoiseBytes(size_t size) {
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(17);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// A real store whose header page is overwritten, as a torn write or a bad sector leaves it.
std::string StoreWithBrokenHeader(const std::filesystem::path& folder) {
    Prefs::Open(folder / "source.db");
    Prefs::SetInt("coins", 5);
    // Closing the last connection moves the rows from the write-ahead log into the main file,
    // which is the only one read here.
    Prefs::Close();
    std::string bytes = testsupport::ReadFile(folder / "source.db");
    // An SQLite file begins with a 100-byte header; the pages behind it stay as they were.
    for (size_t i = 0; i < 100 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    return bytes;
}

// A database of another program, made by running sql on a fresh file.
std::string OtherDatabase(const std::filesystem::path& file, const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    return testsupport::ReadFile(file);
}

TEST(PrefsDamaged, ADamagedFileIsKeptAsideAndAFreshStoreStarts) {
    testsupport::TempDir scratch;
    // The first three are not readable as databases at all. The others are sound SQLite files
    // whose prefs table does not fit: columns of other names, no kind, or an extra owner that is
    // NOT NULL without a default, so a row of key, kind and value could not be inserted.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"random bytes", NoiseBytes(5000)},
        {"text", "this is not a database file, keep it intact please"},
        {"broken header", StoreWithBrokenHeader(scratch.path())},
        {"a prefs table of other columns",
         OtherDatabase(scratch / "other.db",
                       "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('coins', x'05');")},
        {"a prefs table without kind",
         OtherDatabase(scratch / "two.db",
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES('coins', 5);")},
        {"a prefs table with one column more",
         OtherDatabase(scratch / "four.db",
                       "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER, value, owner "
                       "TEXT NOT NULL); INSERT INTO prefs VALUES('coins', 1, 5, 'x');")},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        // A folder for each case, apart from scratch, so that exactly one damaged copy is expected
        // in it.
        testsupport::TempDir temp;
        testsupport::WriteFile(temp / "prefs.db", bytes);
        eng::LogCapture capture;
        Prefs::Open(temp / "prefs.db");
        ASSERT_TRUE(Prefs::IsOpen());
        EXPECT_TRUE(capture.ContainsSubstring("is damaged; kept as prefs.db.damaged-"));
        // Several of the files hold a coins entry; nothing of it may be carried into the fresh
        // store.
        EXPECT_FALSE(Prefs::HasKey("coins"));
        Prefs::SetInt("coins", 9);
        Prefs::Close();

        const auto copies = DamagedCopies(temp.path());
        ASSERT_EQ(copies.size(), 1u);
        // Byte for byte what was there before, so the player's old data can still be examined.
        EXPECT_EQ(testsupport::ReadFile(copies[0]), bytes);
        // The second Open must accept the replacement as a good store and find the 9 saved in it.
        Prefs::Open(temp / "prefs.db");
        EXPECT_EQ(Prefs::GetInt("coins"), 9);
        Prefs::Close();
    }
}

TEST(PrefsDamaged, AStoreThatCannotBeCreatedIsNotTakenForDamage) {
    testsupport::TempDir temp;
    testsupport::WriteFile(temp / "file", "a file where the folder should be");
    eng::LogCapture capture;
    // The parent is an ordinary file, so no folder can be made there. That is a failure to open,
    // not damage, and the file in the way must keep its content.
    Prefs::Open(temp / "file" / "prefs.db");
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_FALSE(capture.ContainsSubstring("damaged"));
    EXPECT_EQ(testsupport::ReadFile(temp / "file"), "a file where the folder should be");
}

}  // namespace
