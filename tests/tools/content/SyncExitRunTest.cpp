// `vormel-content sync` and `events` run as a deployment checker would: a server that answers
// with the wrong thing, or a file that is not a store, must end in a non-zero exit.
#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "tests/support/BodyFault.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServer.h"

namespace {

namespace fs = std::filesystem;
using nginxtest::Process;
using testsupport::BodyFault;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The version must equal the one set through Settings in the test below, as the file names depend
// on it.
const char kSettings[] = "[app]\nversion = \"1.0.0\"\n[content]\ntable_key = \"testkey8\"\n";

// Adds no --config of its own, since the events test runs without one. A tool that has not ended
// after 60 seconds gives -1, which matches none of the expected exit codes.
int Tool(std::vector<std::string> args, const fs::path& output) {
    args.insert(args.begin(), VORMEL_CONTENT_TOOL);
    Process tool(args, output);
    return tool.Wait(std::chrono::seconds(60)).value_or(-1);
}

TEST(SyncExitRun, WrongServerListsFailTheSync) {
    testsupport::TempDir dir;
    WriteFile(dir / "vormel.toml", kSettings);
    const std::string config = (dir / "vormel.toml").string();
    WriteFile(dir / "src" / "tables" / "small.txt", "Key\tValue\na\t1\n");
    ASSERT_EQ(Tool({"build", "--src", (dir / "src").string(), "--out", (dir / "out").string(), "--config", config},
                   dir / "build1.log"),
              0)
        << ReadFile(dir / "build1.log");
    // The changed table and the bump put the server ahead of the shipped tree, so the sync has a
    // new list to fetch.
    WriteFile(dir / "src" / "tables" / "small.txt", "Key\tValue\na\t2\n");
    ASSERT_EQ(
        Tool({"build", "--src", (dir / "src").string(), "--out", (dir / "out").string(), "--bump", "--config", config},
             dir / "build2.log"),
        0)
        << ReadFile(dir / "build2.log");

    eng::Settings::Clear();
    // The tool reads its version from the settings file in its own process; this process needs the
    // same version to work out the list names that the cases spoil.
    eng::Settings::Set("app.version", "1.0.0");
    const std::string allVersions = Consts::FILE_VERSION();
    const std::string groupList = Consts::RES_GROUP_CONFIG() + ".ver.txt";
    struct Case {
        const char* what;
        std::string spoilt;  // the server file answered wrongly
        BodyFault fault;
        int exit;
        const char* said;
    };
    // An HTML page is plainly no list, while a flipped bit leaves one that still looks right; both
    // must end in exit code 1. The first case shows that the same set-up passes when nothing is
    // spoilt.
    const std::vector<Case> cases = {
        {"good server", "", BodyFault::None, 0, "remote check: ok"},
        {"version list is an html page", allVersions, BodyFault::HtmlPage, 1, "does not name"},
        {"group list is an html page", groupList, BodyFault::HtmlPage, 1, "FAILED: group list not fetched"},
        {"group list with one flipped bit", groupList, BodyFault::FlippedByte, 1, "FAILED: group list not fetched"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts as a new client; lists or tables cached by an earlier case could
        // otherwise hide a failure.
        fs::remove_all(dir / "data");
        nettest::TestServer server;
        // The route captures the path after /server/, which is looked up below the built server
        // tree. The handler holds references to the case and the directory, and both outlive the
        // server made in this round.
        server.server().Get(R"(/server/(.*))", [&](const httplib::Request& req, httplib::Response& res) {
            const fs::path file = dir / "out" / "server" / std::string(req.matches[1]);
            if (!fs::is_regular_file(file)) {
                res.status = 404;
                return;
            }
            // Only the file named by the case is spoilt; the others arrive intact, so the failure
            // can be traced to that one list.
            testsupport::AnswerSpoilt(req.matches[1] == c.spoilt ? c.fault : BodyFault::None, ReadFile(file), res, 0);
        });
        server.Start();
        const fs::path log = dir / "sync.log";
        EXPECT_EQ(
            Tool({"sync", "--streaming", (dir / "out" / "StreamingAssets").string(), "--data-dir",
                  (dir / "data").string(), "--server", server.Url("/server"), "--timeout", "30", "--config", config},
                 log),
            c.exit)
            << ReadFile(log);
        // Many faults could end in exit code 1, so the log must also give the expected reason.
        EXPECT_NE(ReadFile(log).find(c.said), std::string::npos) << ReadFile(log);
    }
    // Cleared so that the version set here does not reach later tests in the same process.
    eng::Settings::Clear();
}

TEST(SyncExitRun, EventsOfAFileThatIsNotAStoreFail) {
    testsupport::TempDir dir;
    std::string text;
    // A hundred lines of 26 bytes make 2600, more than the 100-byte header of an SQLite file, so
    // the text is turned down for what it holds and not for being short.
    for (int i = 0; i < 100; ++i) text += "not a database, only text\n";
    WriteFile(dir / "notsqlite", text);
    EXPECT_EQ(Tool({"events", "--db", (dir / "notsqlite").string()}, dir / "events.log"), 1);
    EXPECT_NE(ReadFile(dir / "events.log").find("reading events failed"), std::string::npos)
        << ReadFile(dir / "events.log");
}

}  // namespace
