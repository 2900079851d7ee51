// Both programs' manners on the command line: --version, --help, and usage errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

// POSIX leaves this declaration to the program. Launch hands it on, so a child runs with the
// test's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// The texts stay empty whenever the program did not start or ran out of time, because they are
// filled in only after it has ended.
struct Outcome {
    int code = -1;  // -1: did not end in time, or did not start
    std::string out, err;
};

// Runs a program with stdout and stderr in files of their own; a run has 30 s.
Outcome Launch(std::vector<std::string> argv) {
    testsupport::TempDir temp;
    // Files instead of pipes: the child can write any amount without blocking, while Launch does
    // nothing but wait for its end.
    const fs::path out = temp / "out", err = temp / "err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn wants mutable, null-terminated pointers. They point into argv, which Launch owns
    // as its own copy, so the strings must not be changed or moved before the spawn.
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    // args[0] is used as a path and not searched for in PATH. Failure is reported through the
    // return value, with 0 for success.
    const bool started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (!started) return outcome;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // With WNOHANG the call returns 0 as long as the child is still running, which leaves room for
    // the deadline check between polls.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Waits without WNOHANG, so the killed child is reaped and does not remain as a
            // zombie.
            waitpid(pid, &status, 0);
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A program ended by a signal has no exit status and also yields -1, which cannot be mistaken
    // for a real status of 0 to 255.
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.out = ReadFile(out);
    outcome.err = ReadFile(err);
    return outcome;
}

// A final newline adds no empty last line, and empty text gives no lines at all.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The command names the tool's --help lists under "commands:", each on a line of its own.
std::vector<std::string> ListedCommands(const std::string& help) {
    std::vector<std::string> names;
    bool listing = false;
    for (const std::string& line : Lines(help)) {
        // A name is taken from lines indented by exactly two spaces; deeper ones are skipped as
        // continuations. In "  gen --src" the next space is at 5, so 5 - 2 = 3 characters give
        // "gen". Without a further space the rest of the line is the name.
        if (line == "commands:") listing = true;
        else if (listing && line.starts_with("  ") && line[2] != ' ')
            names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
}

TEST(CommandLineRunTest, BothProgramsPrintTheirVersion) {
    // The whole output is compared, so an extra line or a message on stderr fails the test too.
    for (const auto& [program, name] : {std::pair{VORMEL_GAME, "vormel"}, {VORMEL_CONTENT_TOOL, "vormel-content"}}) {
        const Outcome run = Launch({program, "--version"});
        EXPECT_EQ(run.code, 0) << name;
        EXPECT_EQ(run.out, std::string(name) + " " + VORMEL_VERSION + "\n");
        EXPECT_EQ(run.err, "");
    }
}

TEST(CommandLineRunTest, GameHelpListsEveryOptionAndScriptCommand) {
    const Outcome run = Launch({VORMEL_GAME, "--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err, "");
    // The words are searched for as plain substrings, so order and layout of the help are free but
    // the spelling is not.
    for (const char* word : {"--headless",    "--realtime",      "--frames",     "--seconds",    "--data-dir",
                             "--config",      "--streaming",     "--script",     "--screenshot", "--record",
                             "--preview-mod", "--stage-mod",     "--help",       "--version",    "press X Y",
                             "press @PATH",   "move X Y",        "release",      "press2",       "key NAME",
                             "wheel up|down", "screenshot FILE", "wait S",       "quit",         "ads close|skip|click",
                             "ads next",      "focus on|off",    "pause on|off", "at S",         "frame N"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word << "\n" << run.out;
}

// The tool's --help shows each command's usage line; `COMMAND --help` adds what each option does.
TEST(CommandLineRunTest, ToolHelpShowsEveryCommandsUsage) {
    const Outcome help = Launch({VORMEL_CONTENT_TOOL, "--help"});
    EXPECT_EQ(help.code, 0);
    const std::vector<std::string> names = ListedCommands(help.out);
    // An exact comparison including order: adding, renaming or moving a command means changing
    // this list as well.
    EXPECT_EQ(names,
              (std::vector<std::string>{"gen", "check-audio", "build", "serve", "sync", "events", "receive", "tables"}))
        << help.out;
    for (const std::string& name : names) {
        const Outcome command = Launch({VORMEL_CONTENT_TOOL, name, "--help"});
        EXPECT_EQ(command.code, 0) << name;
        // at(0) throws when the command printed nothing, which fails the test instead of reading
        // past the end.
        const std::string usage = Lines(command.out).at(0);
        // Has to stop the test on a mismatch, because the next step cuts off this prefix by its
        // length.
        ASSERT_TRUE(usage.starts_with("usage: vormel-content " + name)) << usage;
        // The newline and two spaces before the usage, and the newline after it, demand a complete
        // line in the general help and not just a part of one.
        EXPECT_NE(help.out.find("\n  " + usage.substr(std::string("usage: vormel-content ").size()) + "\n"),
                  std::string::npos)
            << usage << "\n"
            << help.out;
    }
}

TEST(CommandLineRunTest, BadCommandLinesPrintTheUsageAndExitWith2) {
    // Covers unknown options and commands, a missing command, options without their value and
    // values that are not numbers. In the third case --version does not excuse the incomplete
    // option after it.
    const std::vector<std::vector<std::string>> cases = {
        {VORMEL_GAME, "--bogus"},
        {VORMEL_GAME, "--frames", "x"},
        {VORMEL_GAME, "--version", "--seconds"},
        {VORMEL_CONTENT_TOOL},
        {VORMEL_CONTENT_TOOL, "--bogus"},
        {VORMEL_CONTENT_TOOL, "nosuch"},
        {VORMEL_CONTENT_TOOL, "gen", "--src"},
        {VORMEL_CONTENT_TOOL, "check-audio", "--bogus"},
        {VORMEL_CONTENT_TOOL, "build", "--bogus"},
        {VORMEL_CONTENT_TOOL, "serve", "--root", ".", "--port", "x"},
        {VORMEL_CONTENT_TOOL, "events"},
        {VORMEL_CONTENT_TOOL, "tables", "--version"},
    };
    for (const auto& args : cases) {
        const Outcome run = Launch(args);
        EXPECT_EQ(run.code, 2) << testing::PrintToString(args);
        // The shared beginning fits the usage of both programs. On an error it goes to stderr and
        // stdout stays empty, while --help prints to stdout.
        EXPECT_NE(run.err.find("usage: vormel"), std::string::npos) << testing::PrintToString(args) << run.err;
        EXPECT_EQ(run.out, "") << testing::PrintToString(args);
    }
}

}  // namespace
