/*
 * Runs the real content tool as a client of a real nginx and checks that a broken download is
 * taken up again. Two builds give the server a newer tree than the one shipped; one sync is killed
 * partway, a second finishes the file and a third must find nothing left to fetch. The three syncs
 * share one data directory, which is what carries the partial file from run to run. Evidence comes
 * from the tool's logs, nginx's access log and the files on disk.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using nginxtest::kNginx;
using nginxtest::Nginx;
using nginxtest::Process;
using nginxtest::WaitFor;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The test loads the same settings file that it passes to the tool, so the group and table names
// it works out through Consts match those the tool uses.
const fs::path kConfig = fs::path(VORMEL_SOURCE_DIR) / "vormel.toml";

// Adds whole rows until the text has at least the given size, so it runs over by less than one
// row.
std::string BigTable(size_t bytes) {
    std::string text = "Key\tValue\n";
    for (int row = 0; text.size() < bytes; ++row)
        text += "key" + std::to_string(row) + "\tsome text of row " + std::to_string(row) + "\n";
    return text;
}

class NginxDeliveryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running.
        if (!fs::exists(kNginx)) GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(eng::Settings::Load(kConfig));
    }

    // Waits for the tool to end, so it cannot serve for the run that is killed. A tool still
    // running after 60 seconds gives -1, which no check here accepts.
    int Tool(std::vector<std::string> args, const std::string& logName) {
        args.insert(args.begin(), VORMEL_CONTENT_TOOL);
        args.insert(args.end(), {"--config", kConfig.string()});
        Process tool(args, _dir / logName);
        auto code = tool.Wait(std::chrono::seconds(60));
        return code.value_or(-1);
    }
    std::vector<std::string> Sync(const std::string& server) const {
        return {"sync",
                "--streaming",
                (_dir / "out" / "StreamingAssets").string(),
                "--data-dir",
                (_dir / "data").string(),
                "--server",
                server,
                "--timeout",
                "60"};
    }
    std::string Log(const std::string& name) const { return ReadFile(_dir / name); }

    testsupport::TempDir _dir;
};

// The client is killed mid-download; its next start asks nginx only for the missing bytes and
// ends with the server's exact file, which decrypts at the start after.
TEST_F(NginxDeliveryTest, KilledDownloadResumesWithARangeRequest) {
    const fs::path src = _dir / "src";
    const fs::path out = _dir / "out";
    WriteFile(src / "tables" / "small.txt", "Key\tValue\na\t1\n");
    ASSERT_EQ(Tool({"build", "--src", src, "--out", out}, "build1.log"), 0) << Log("build1.log");
    // After the bumped build the server has a newer small.txt and a big.txt that the shipped tree
    // lacks, so both must be downloaded.
    WriteFile(src / "tables" / "small.txt", "Key\tValue\na\t2\n");
    WriteFile(src / "tables" / "big.txt", BigTable(1 << 20));
    ASSERT_EQ(Tool({"build", "--src", src, "--out", out, "--bump"}, "build2.log"), 0) << Log("build2.log");

    Nginx nginx(_dir / "nginx", out);
    ASSERT_TRUE(nginx.running()) << nginx.errorLog();

    const std::string group = Consts::RES_GROUP_CONFIG();
    const std::string big = "Tables/" + Consts::GetBase64Name("big.txt");
    const fs::path serverCopy = out / "server" / group / big;
    const fs::path cached = _dir / "data" / "vercache" / group / big;
    fs::path temp = cached;
    // Appending with += extends the file name itself; the / operator would make .temp a file
    // inside a directory.
    temp += ".temp";
    {
        std::vector<std::string> args = Sync(nginx.Url("/slow"));
        args.insert(args.begin(), VORMEL_CONTENT_TOOL);
        args.insert(args.end(), {"--config", kConfig.string()});
        Process slow(args, _dir / "sync1.log");
        ASSERT_TRUE(slow.started());
        // Waits until at least 64 KiB are on disk, so that the kill leaves something to resume
        // from.
        ASSERT_TRUE(
            WaitFor([&] { return fs::exists(temp) && fs::file_size(temp) >= 64 * 1024; }, std::chrono::seconds(20)))
            << Log("sync1.log");
        slow.Kill();
    }
    // Measured only after the kill, since the file grows until then. It must be shorter than the
    // server's copy, or there would be nothing left to ask for.
    const auto partial = fs::file_size(temp);
    ASSERT_LT(partial, fs::file_size(serverCopy));

    ASSERT_EQ(Tool(Sync(nginx.Url("/server")), "sync2.log"), 0) << Log("sync2.log");
    EXPECT_NE(
        Log("sync2.log").find(big + "  cached, " + std::to_string(fs::file_size(serverCopy)) + " bytes, downloaded"),
        std::string::npos)
        << Log("sync2.log");
    const std::string access = nginx.accessLog();
    // The first run asks for the file from byte 0. If it was killed with 70000 bytes on disk, the
    // second must ask for "bytes=70000-"; a restart from 0 would fail the next check.
    EXPECT_NE(access.find("/slow/" + group + "/" + big + " 206 \"bytes=0-\""), std::string::npos) << access;
    EXPECT_NE(access.find("/server/" + group + "/" + big + " 206 \"bytes=" + std::to_string(partial) + "-\""),
              std::string::npos)
        << access;
    EXPECT_EQ(ReadFile(cached), ReadFile(serverCopy));
    EXPECT_FALSE(fs::exists(temp));

    // The third run has both tables in its cache, so it downloads nothing and shows that the
    // finished files can be read.
    ASSERT_EQ(Tool(Sync(nginx.Url("/server")), "sync3.log"), 0) << Log("sync3.log");
    const std::string third = Log("sync3.log");
    EXPECT_NE(third.find("summary: 2 files, 0 downloaded, 0 still to download"), std::string::npos) << third;
    EXPECT_EQ(third.find("not readable"), std::string::npos) << third;
}

}  // namespace
