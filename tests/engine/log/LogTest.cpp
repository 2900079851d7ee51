/*
 * Checks one process-wide log from its three outputs: listeners, the console on stderr and a file
 * named vormel.log in the folder given to Init. The tests send lines through the static Log calls,
 * then read them back from a LogCapture, from captured stderr or from the file. Tests that read
 * the file call Shutdown first, after which lines no longer reach it. Init may be called again to
 * move to another folder, and a failed Init leaves the listeners working.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "tests/support/TempDir.h"

using eng::Log;
using eng::LogCapture;
using eng::LogKind;

TEST(Log, ListenersReceiveExactTextAndKind) {
    LogCapture capture;
    Log::Info("[INFO]--资源组加载完成 group=tables");
    // The braces must come through untouched, which shows that the message is not treated as a
    // format string.
    Log::Warning("careful {not a format}");
    // The explicit length of 10 (5 + 1 + 4) carries the text past its embedded zero byte; building
    // the view from the bare literal would stop at "bytes".
    Log::Error(std::string_view("bytes\0kept", 10));

    ASSERT_EQ(capture.lines().size(), 3u);
    EXPECT_EQ(capture.lines()[0], std::make_pair(LogKind::Info, std::string("[INFO]--资源组加载完成 group=tables")));
    EXPECT_EQ(capture.lines()[1], std::make_pair(LogKind::Warning, std::string("careful {not a format}")));
    EXPECT_EQ(capture.lines()[2].second, std::string("bytes\0kept", 10));
    EXPECT_EQ(capture.lines()[2].first, LogKind::Error);
    EXPECT_TRUE(capture.Contains("careful {not a format}"));
    // Contains matches a whole line, so a mere beginning of one is not found; ContainsSubstring is
    // the call for parts.
    EXPECT_FALSE(capture.Contains("careful"));
    EXPECT_TRUE(capture.ContainsSubstring("资源组"));
    capture.Clear();
    EXPECT_TRUE(capture.lines().empty());
}

TEST(Log, RemovedListenerHearsNothingMore) {
    int heard = 0;
    const int id = Log::AddListener([&](LogKind, const std::string&) { ++heard; });
    Log::Info("one");
    Log::RemoveListener(id);
    Log::Info("two");
    EXPECT_EQ(heard, 1);
}

TEST(Log, ThrowingListenerDoesNotReachTheCaller) {
    const int id = Log::AddListener([](LogKind, const std::string&) { throw std::runtime_error("boom"); });
    // The capture is created after the throwing listener is registered, and it must still get the
    // line: one listener's exception may neither reach the caller nor cut off the others.
    LogCapture capture;
    EXPECT_NO_THROW(Log::Info("still delivered"));
    Log::RemoveListener(id);
    EXPECT_TRUE(capture.Contains("still delivered"));
}

TEST(Log, FileInDataDirHoldsTheLinesAndInitCanBeRepeated) {
    testsupport::TempDir first;
    testsupport::TempDir second;
    // Neither nested nor data exists yet, so Init has to create the whole path.
    const auto dataDir = first / "nested/data";
    Log::Init(dataDir);
    Log::Info("[INFO]--第一行 first line");
    // There is no Shutdown in between: the second Init itself has to leave the first file, which
    // must not receive the later line.
    Log::Init(second.path());
    Log::Info("second file line");
    Log::Shutdown();
    Log::Info("console only");

    const auto firstText = testsupport::ReadFile(dataDir / "vormel.log");
    const auto secondText = testsupport::ReadFile(second / "vormel.log");
    EXPECT_NE(firstText.find("[INFO]--第一行 first line\n"), std::string::npos) << firstText;
    EXPECT_EQ(firstText.find("second file line"), std::string::npos);
    EXPECT_NE(secondText.find("second file line\n"), std::string::npos) << secondText;
    EXPECT_EQ(secondText.find("console only"), std::string::npos);
}

// What someone at the terminal sees: everything while verbose; otherwise only problems and
// notices, while the file keeps every line either way.
TEST(Log, AQuietConsoleShowsProblemsAndNoticesAndTheFileKeepsEverything) {
    testsupport::TempDir temp;
    Log::Init(temp.path());
    LogCapture capture;
    // Runs one round of all four kinds in the given mode and returns what reached stderr. The bool
    // turns into "0" or "1" at the end of each text, so lines of the quiet and the verbose round
    // can be told apart in the shared file.
    auto console = [](bool verbose) {
        Log::SetVerbose(verbose);
        testing::internal::CaptureStderr();
        Log::Info("[DEBUG]--detail " + std::to_string(verbose));
        Log::Notice("data folder " + std::to_string(verbose));
        Log::Warning("careful " + std::to_string(verbose));
        Log::Error("broken " + std::to_string(verbose));
        return testing::internal::GetCapturedStderr();
    };
    const std::string quiet = console(false);
    const std::string verbose = console(true);
    Log::Shutdown();

    for (const char* line : {"data folder 0\n", "careful 0\n", "broken 0\n"})
        EXPECT_NE(quiet.find(line), std::string::npos) << line << " in " << quiet;
    EXPECT_EQ(quiet.find("detail"), std::string::npos) << quiet;
    for (const char* line : {"[DEBUG]--detail 1\n", "data folder 1\n", "careful 1\n", "broken 1\n"})
        EXPECT_NE(verbose.find(line), std::string::npos) << line << " in " << verbose;
    const std::string file = testsupport::ReadFile(temp / "vormel.log");
    for (const char* line : {"[DEBUG]--detail 0\n", "data folder 0\n", "[DEBUG]--detail 1\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line << " in " << file;
    EXPECT_TRUE(capture.Contains("[DEBUG]--detail 0"));
    EXPECT_EQ(capture.lines()[1].first, LogKind::Info);  // a notice is information to listeners
}

TEST(Log, UnusableDataDirIsReportedAndLoggingGoesOn) {
    testsupport::TempDir temp;
    testsupport::WriteFile(temp / "taken", "a file, not a folder");
    // The capture has to exist before Init, because the failure is reported as a log line during
    // that call. A plain file sits where the folder should be, so the log file can't be opened.
    LogCapture capture;
    Log::Init(temp / "taken");
    EXPECT_TRUE(capture.ContainsSubstring("Log: cannot open"));
    Log::Info("after");
    EXPECT_TRUE(capture.Contains("after"));
    Log::Shutdown();
}

TEST(Log, LinesFromManyThreadsAllArrive) {
    testsupport::TempDir temp;
    Log::Init(temp.path());
    // Created after Init, so anything logged during Init stays out of the exact count of 4 x 200 =
    // 800 lines below.
    LogCapture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 200; ++i) Log::Info("thread " + std::to_string(t) + " line " + std::to_string(i));
        });
    }
    // All writers must have finished before Shutdown, or late lines would miss the file.
    for (auto& thread : threads) thread.join();
    Log::Shutdown();

    EXPECT_EQ(capture.lines().size(), 800u);
    const auto text = testsupport::ReadFile(temp / "vormel.log");
    EXPECT_NE(text.find("thread 3 line 199\n"), std::string::npos);
}

TEST(Log, FileRotatesSoItNeverGrowsWithoutBound) {
    testsupport::TempDir temp;
    Log::Init(temp.path());
    const std::string line(1000, 'x');
    // The console copy of 16 MiB would only flood the test output.
    const int console = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    // 16,384 lines of 1,000 characters plus a newline are at least 16,400,384 bytes, more than the
    // 15,728,640 allowed below. The size check can therefore pass only if old content is dropped.
    for (int i = 0; i < 16 * 1024; ++i) Log::Info(line);
    Log::Shutdown();
    dup2(console, 2);
    close(null);
    close(console);
    uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) total += entry.file_size();
    EXPECT_TRUE(std::filesystem::exists(temp / "vormel.1.log"));
    EXPECT_TRUE(std::filesystem::exists(temp / "vormel.2.log"));
    // Two numbered files besides the current one are the most that may be kept.
    EXPECT_FALSE(std::filesystem::exists(temp / "vormel.3.log"));
    EXPECT_LE(total, 15u << 20);
}
