/*
 * Starts a writer process, watches its database grow from outside, kills it in mid-work and reads
 * what reached the disk. The rows must be an unbroken run from the first event on, and the file
 * must still take an append.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "engine/store/Outbox.h"
#include "tests/support/TempDir.h"

namespace {

using namespace std::chrono_literals;

int64_t CountRows(const std::filesystem::path& file) {
    // Opening waits until the child has created the file.
    if (!std::filesystem::exists(file)) return 0;
    auto outbox = eng::Outbox::Open(file);
    return outbox ? outbox->Count() : 0;
}

TEST(OutboxKillTest, AKilledWriterLeavesAGapFreePrefix) {
    testsupport::TempDir dir;
    const auto file = dir / "analytics.db";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(KILL_CHILD, KILL_CHILD, dir.path().c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the copy without running the test process's
        // exit handlers.
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (CountRows(file) < 2000 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended before it was killed";

    eng::LogCapture log;
    auto outbox = eng::Outbox::Open(file);
    ASSERT_TRUE(outbox);
    const auto rows = outbox->Tail(0);
    ASSERT_GE(rows.size(), 2000u);
    ASSERT_LT(rows.size(), 10'000u);
    // Row i must hold event i, so a lost or reordered record shows at its first position.
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_EQ(rows[i].name, "e" + std::to_string(i));
        ASSERT_EQ(*rows[i].properties, "{\"i\":" + std::to_string(i) + "}");
    }
    EXPECT_TRUE(
        outbox->Append({{0, "after", "product", "event", "after", std::nullopt, "t", eng::OutboxState::Pending}}));
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
