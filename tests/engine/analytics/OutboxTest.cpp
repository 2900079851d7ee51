/*
 * Checks the path from a recorded event to a stored row and back. OutboxWriter queues records and
 * stores them on Flush or destruction, while Outbox appends, reads and marks rows in the same file
 * directly. The writer tests close the writer in an inner scope before they read, so the counts do
 * not depend on when its queue is emptied. Damaged and unwritable files are covered from both
 * sides.
 */
#include <gtest/gtest.h>

#include <regex>

#include "engine/analytics/OutboxWriter.h"
#include "engine/log/Log.h"
#include "engine/store/Outbox.h"
#include "tests/support/TempDir.h"

namespace {

using eng::AnalyticsProperties;
using eng::OutboxRow;
using eng::OutboxState;

TEST(OutboxWriterTest, StoresRecordsInOrderWithTheirPropertiesAndUniqueIds) {
    testsupport::TempDir dir;
    {
        eng::OutboxWriter writer(dir / "analytics.db");
        writer.Record("product", "event", "click_play",
                      AnalyticsProperties{{"mod_id", 3},
                                          {"tab_theme", std::string("Rock")},
                                          {"duration", 0.1f},
                                          {"value", 0.25},
                                          {"revenue_1", int64_t{1} << 40},
                                          {"isFinish", true}});
        writer.Record("product", "event", "nu_click_play", std::nullopt);
        writer.Record("app", "event", "ad_impression", AnalyticsProperties{});
        writer.Flush();
    }
    auto outbox = eng::Outbox::Open(dir / "analytics.db");
    ASSERT_TRUE(outbox);
    const auto rows = outbox->Tail(0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "click_play");
    // Types and order survive: the float 0.1f is written as 0.1 and not as its longer double
    // value, and 1 << 40 stays the integer 1099511627776.
    EXPECT_EQ(
        *rows[0].properties,
        R"({"mod_id":3,"tab_theme":"Rock","duration":0.1,"value":0.25,"revenue_1":1099511627776,"isFinish":true})");
    EXPECT_EQ(rows[1].name, "nu_click_play");
    // No properties and an empty set are stored differently: the first has no value, the second is
    // "{}".
    EXPECT_FALSE(rows[1].properties.has_value());
    EXPECT_EQ(rows[2].service, "app");
    EXPECT_EQ(*rows[2].properties, "{}");
    EXPECT_LT(rows[0].seq, rows[1].seq);
    EXPECT_EQ(rows[0].eventId.size(), 32u);
    EXPECT_NE(rows[0].eventId, rows[1].eventId);
    // Local time with milliseconds and its UTC offset, such as 2024-05-10T12:00:00.000+02:00.
    EXPECT_TRUE(std::regex_match(rows[0].time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")))
        << rows[0].time;
}

// There is no Flush here: leaving the scope has to wait until all 500 records are stored.
TEST(OutboxWriterTest, DestructionStoresWhatIsStillQueued) {
    testsupport::TempDir dir;
    {
        eng::OutboxWriter writer(dir / "analytics.db");
        for (int i = 0; i < 500; ++i) writer.Record("product", "event", "e" + std::to_string(i), std::nullopt);
    }
    EXPECT_EQ(eng::Outbox::Open(dir / "analytics.db")->Count(), 500);
}

TEST(OutboxWriterTest, AnUnwritableOutboxLosesRecordsWithAnError) {
    testsupport::TempDir dir;
    testsupport::WriteFile(dir / "file", "not a folder");
    eng::LogCapture log;
    {
        // A regular file stands where the folder should be, so the database cannot be created
        // whatever rights the user has.
        eng::OutboxWriter writer(dir / "file" / "analytics.db");
        writer.Record("product", "event", "lost", std::nullopt);
        writer.Flush();
    }
    EXPECT_TRUE(log.ContainsSubstring("1 records lost"));
}

// Only the writer may move a damaged file away; a plain Open fails and leaves its bytes as they
// were. The writer renames it, starts a new database under the old name and stores the record
// there.
TEST(OutboxWriterTest, ADamagedOutboxIsKeptAsideAndRecordingGoesOn) {
    testsupport::TempDir dir;
    const std::string damaged(3000, '\x5a');
    testsupport::WriteFile(dir / "analytics.db", damaged);
    eng::LogCapture log;
    EXPECT_FALSE(eng::Outbox::Open(dir / "analytics.db"));  // a reader leaves the file to its owner
    EXPECT_EQ(testsupport::ReadFile(dir / "analytics.db"), damaged);
    {
        eng::OutboxWriter writer(dir / "analytics.db");
        writer.Record("product", "event", "after_damage", std::nullopt);
    }
    EXPECT_TRUE(log.ContainsSubstring("is damaged; kept as analytics.db.damaged-"));
    const auto rows = eng::Outbox::Open(dir / "analytics.db")->Tail(0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "after_damage");
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path().filename().string().starts_with("analytics.db.damaged-")) {
            ++kept;
            // The copy keeps the damaged bytes unchanged, so they can still be examined.
            EXPECT_EQ(testsupport::ReadFile(entry.path()), damaged);
        }
    EXPECT_EQ(kept, 1);
}

TEST(OutboxTest, PendingRowsOfOneServiceOldestFirstUntilMarked) {
    testsupport::TempDir dir;
    auto outbox = eng::Outbox::Open(dir / "analytics.db");
    std::vector<OutboxRow> rows;
    for (int i = 0; i < 5; ++i)
        rows.push_back({0, "id" + std::to_string(i), i == 2 ? "app" : "product", "event", "e" + std::to_string(i),
                        std::nullopt, "t", OutboxState::Pending});
    ASSERT_TRUE(outbox->Append(rows));

    auto pending = outbox->Pending("product", 3);
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].name, "e0");
    // e2 is passed over as another service's row, so the three oldest product rows are e0, e1 and
    // e3.
    EXPECT_EQ(pending[2].name, "e3");
    ASSERT_TRUE(outbox->SetState({pending[0].seq, pending[1].seq}, OutboxState::Sent));
    pending = outbox->Pending("product", 50);
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].name, "e3");

    // Tail takes the newest rows but returns them oldest first; elsewhere Tail(0) returns all of
    // them.
    const auto last = outbox->Tail(2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_EQ(last[0].name, "e3");
    EXPECT_EQ(last[1].name, "e4");
}

TEST(OutboxTest, ADuplicateEventIdRejectsTheWholeAppend) {
    testsupport::TempDir dir;
    auto outbox = eng::Outbox::Open(dir / "analytics.db");
    eng::LogCapture log;
    const OutboxRow row{0, "same", "product", "event", "e", std::nullopt, "t", OutboxState::Pending};
    EXPECT_FALSE(outbox->Append({row, row}));
    // The first row was valid by itself, yet it is not kept either: an append is stored whole or
    // not at all.
    EXPECT_EQ(outbox->Count(), 0);
}

}  // namespace
