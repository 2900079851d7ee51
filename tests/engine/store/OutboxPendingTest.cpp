/*
 * Writes a database with the older schema through plain SQLite, opens it with Outbox and adds rows
 * in several states. It then checks which rows Pending returns, and asks SQLite on a second
 * connection how it would run the read over all services. The plan must name an index that the
 * older schema lacks, so opening the file has to add it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/store/Outbox.h"
#include "tests/support/TempDir.h"

namespace outboxpendingtest {

using eng::OutboxRow;
using eng::OutboxState;

// The table as files written before the uploader's index existed have it.
constexpr const char* kOlderSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE outbox(seq INTEGER PRIMARY KEY AUTOINCREMENT, event_id TEXT NOT NULL UNIQUE,"
    " service TEXT NOT NULL, kind TEXT NOT NULL, name TEXT NOT NULL, properties TEXT, time TEXT NOT NULL,"
    " state INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX outbox_pending ON outbox(service, state, seq);"
    "INSERT INTO outbox(event_id, service, kind, name, time, state) VALUES"
    " ('a', 'product', 'event', 'old_sent', '2024-01-01T00:00:00.000+00:00', 1),"
    " ('b', 'app', 'event', 'old_pending', '2024-01-01T00:00:01.000+00:00', 0);";

// SQLite only describes the query and does not run it. Column 3 of each row is the readable
// detail, and the statement is finalized first because sqlite3_close refuses while one is open.
std::string QueryPlan(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr);
    std::string plan;
    while (sqlite3_step(statement) == SQLITE_ROW)
        plan += reinterpret_cast<const char*>(sqlite3_column_text(statement, 3)) + std::string("\n");
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return plan;
}

// The id must be new in the file, since event_id is UNIQUE and the older rows already use a and b.
OutboxRow Row(const std::string& id, const std::string& service, OutboxState state) {
    OutboxRow row;
    row.eventId = id;
    row.service = service;
    row.kind = "event";
    row.name = "e_" + id;
    row.time = "2024-01-02T00:00:00.000+00:00";
    row.state = state;
    return row;
}

// The read of every service's pending rows walks an index from the first pending row, so the
// delivered rows kept for the retention window are not read again for each batch.
TEST(OutboxPendingTest, AnOlderFileGetsTheIndexThatSkipsDeliveredRows) {
    testsupport::TempDir dir;
    const auto file = dir / "analytics.db";
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, kOlderSchema, nullptr, nullptr, nullptr), SQLITE_OK);
        // Closed before Outbox opens the file, as if an earlier run had left it behind.
        sqlite3_close(db);
    }
    auto outbox = eng::Outbox::Open(file);
    ASSERT_TRUE(outbox);
    ASSERT_TRUE(outbox->Append({Row("c", "product", OutboxState::Sent), Row("d", "product", OutboxState::Pending),
                                Row("e", "app", OutboxState::Rejected), Row("f", "app", OutboxState::Pending)}));

    std::vector<std::string> names;
    for (const OutboxRow& row : outbox->Pending(10)) names.push_back(row.name);
    // By seq across both services: b, d and f. The sent a and c and the rejected e are left out.
    EXPECT_EQ(names, (std::vector<std::string>{"old_pending", "e_d", "e_f"}));
    ASSERT_EQ(outbox->Pending(2).size(), 2u);
    EXPECT_EQ(outbox->Pending("app", 10).size(), 2u);

    // This is a copy of the query, so it proves something only while it matches the one Outbox
    // runs.
    const std::string plan = QueryPlan(file,
                                       "SELECT seq, event_id, service, kind, name, properties, time, state FROM outbox"
                                       " WHERE state = 0 ORDER BY seq LIMIT 50");
    EXPECT_NE(plan.find("USING INDEX outbox_state (state=?)"), std::string::npos) << plan;
    // A temporary B-tree would mean a sort. None is needed because seq is the rowid, which SQLite
    // keeps in order within equal index entries.
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << plan;
}

}  // namespace outboxpendingtest
