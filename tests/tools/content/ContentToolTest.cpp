/*
 * Checks the content tool from three sides: the report a sync prints, the trees a build writes and
 * the answers of the file server. The build tests write sources under src in a temporary
 * directory, run ContentBuilder and read the result back from out, where StreamingAssets is the
 * shipped tree and server the one clients download from. The report test needs no files, as it
 * fills in reports by hand.
 */
#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/resources/Encryption.h"
#include "tests/support/TempDir.h"
#include "tools/content/ClientSync.h"
#include "tools/content/ContentBuilder.h"
#include "tools/content/ContentServer.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

// The sync command exits with ok(): any table that is not readable or list that did not arrive fails it.
TEST(ClientSyncReport, FailsOnUnreadableTablesAndMissingGroupLists) {
    // The downloaded argument fills two neighbouring fields of File, so a case cannot set them
    // apart. The fields are given by position and must follow the order of the struct.
    auto file = [](ResState state, bool needupdate, bool loaded, bool downloaded) {
        return ClientSync::File{"Tables/x", state, needupdate, downloaded, downloaded, loaded, 1};
    };
    struct Case {
        const char* what;
        ClientSync::Report report;
        // Null means the report must be ok; otherwise this is the text expected after "FAILED: ".
        const char* failure;
    };
    // The second and third cases differ only in the downloaded flag: a table that is not loaded
    // passes if it was downloaded, and fails if it was not. In the last case the leading flag is
    // still true, so the error text alone has to fail the report.
    const std::vector<Case> cases = {
        {"all read", {true, "", {}, 2, "g", 2, {file(ResState_UseLocal, false, true, false)}}, nullptr},
        {"downloaded for the next start",
         {true, "", {}, 2, "g", 2, {file(ResState_UseDownloaded, false, false, true)}},
         nullptr},
        {"table not readable",
         {true, "", {}, 2, "g", 2, {file(ResState_UseDownloaded, false, false, false)}},
         "not readable: Tables/x"},
        {"group list failed",
         {true, "", {"g"}, 2, "g", 1, {file(ResState_UseLocal, false, true, false)}},
         "group list not fetched: g"},
        {"server unreachable", {true, "HTTP/1.1 404 Not Found", {}, 0, "g", 1, {}}, "remote check failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.report.ok(), c.failure == nullptr);
        std::ostringstream out;
        ClientSync::Print(c.report, out);
        if (c.failure) {
            EXPECT_NE(out.str().find(std::string("FAILED: ") + c.failure), std::string::npos) << out.str();
        }
    }
}

class ContentToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Settings::Clear();
        eng::Settings::Set("app.version", "2.3.4");
        eng::Settings::Set("content.table_key", "testkey8");
    }
    void TearDown() override { eng::Settings::Clear(); }

    // Each call makes a new builder over the same src and out, so a list version that goes up from
    // call to call cannot be kept in the builder. Any name other than "server" returns the
    // packaged tree.
    ContentBuilder::Tree Build(bool bump, const char* which) {
        ContentBuilder builder({_dir / "src", _dir / "out", bump});
        builder.Build();
        return std::string(which) == "server" ? builder.server() : builder.packaged();
    }
    std::string Manifest(const char* tree, const std::string& name) const {
        return ReadFile(_dir / "out" / tree / name);
    }

    testsupport::TempDir _dir;
};

TEST_F(ContentToolTest, TablesAreStoredEncryptedUnderHashedNamesWithListedHashes) {
    // A mod list that gives every mod's beats is stored as written.
    const std::string text = "modID\tmodName\tbeats\n1\tdrums\t8\n";
    WriteFile(_dir / "src" / "tables" / "modMain.txt", text);
    // This file sits among the tables but must not be stored, which the FileCount of 1 below
    // confirms.
    WriteFile(_dir / "src" / "tables" / "README.md", "not a table");
    WriteFile(_dir / "src" / "StreamingAssets" / "datas" / "extra.json", "{}");
    Build(false, "packaged");

    // The 234 is the app version 2.3.4 from SetUp without its dots.
    const std::string group = "vormel2_config_234";
    // The hash is taken of the file name with its extension, not of the table's text.
    const std::string name = "Tables/" + eng::Hash::Md5Hex("modMain.txt");
    const fs::path stored = _dir / "out" / "StreamingAssets" / group / name;
    const std::string bytes = ReadFile(stored);
    const eng::Bytes cipher(bytes.begin(), bytes.end());
    EXPECT_EQ(Encryption::DecodeUtf8(Encryption::Decrypt(cipher, "testkey8")), text);

    const std::string list = Manifest("StreamingAssets", group + ".ver.txt");
    // The whole list is compared: a header with version and file count, then name, hash and size
    // for the one table. Hash and size are those of the encrypted bytes, which are what a client
    // receives.
    EXPECT_EQ(list, "Ver:1|FileCount:1\n" + name + "|" + eng::Hash::Sha1Base64(cipher) + "|" +
                        std::to_string(cipher.size()) + "\n");
    const eng::Bytes listBytes(list.begin(), list.end());
    const std::string all = Manifest("StreamingAssets", "vormel2_allver_234.ver.txt");
    // Cuts out the first line with its newline. Without a newline, npos + 1 wraps to 0 and the
    // empty string fails the comparison.
    EXPECT_EQ(all.substr(0, all.find('\n') + 1), "Ver:1\n");
    // The list of all versions carries the hash of the group list's own bytes, so a change to any
    // table's line changes this line too.
    EXPECT_NE(all.find(group + "|" + eng::Hash::Sha1Base64(listBytes) + "|1\n"), std::string::npos) << all;
    EXPECT_NE(all.find("resources|"), std::string::npos) << all;
    EXPECT_EQ(ReadFile(_dir / "out" / "StreamingAssets" / "datas" / "extra.json"), "{}");
    EXPECT_EQ(ReadFile(_dir / "out" / "server" / group / name), bytes);
}

// Clients compare list versions before anything else: only --bump may move the server's, and the
// shipped tree must stay what the app has.
TEST_F(ContentToolTest, BumpRaisesOnlyTheServerListVersion) {
    WriteFile(_dir / "src" / "tables" / "a.txt", "k\tv\n1\tone\n");
    WriteFile(_dir / "src" / "tables" / "b.txt", "k\tv\n2\ttwo\n");
    EXPECT_EQ(Build(false, "server").version, 1);
    const std::string shipped = Manifest("StreamingAssets", "vormel2_config_234.ver.txt");

    // One table goes and the other changes, so the bumped build has both a removal and an edit to
    // publish.
    fs::remove(_dir / "src" / "tables" / "b.txt");
    WriteFile(_dir / "src" / "tables" / "a.txt", "k\tv\n1\tuno\n");
    EXPECT_EQ(Build(true, "server").version, 2);
    // This is a second bumped build, which takes the server's version from 2 to 3 although only
    // the packaged result is looked at.
    EXPECT_FALSE(Build(true, "packaged").written);
    // Compared before the plain build that follows, so the check speaks for bumped builds alone.
    EXPECT_EQ(Manifest("StreamingAssets", "vormel2_config_234.ver.txt"), shipped);
    EXPECT_EQ(Build(false, "server").version, 3);  // a build without --bump does not lower it

    const std::string server = Manifest("server", "vormel2_config_234.ver.txt");
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // The count is 1 because b.txt is gone.
    EXPECT_EQ(server.rfind("Ver:3|FileCount:1\n", 0), 0u) << server;
    EXPECT_FALSE(fs::exists(_dir / "out" / "server" / "vormel2_config_234" / "Tables" / eng::Hash::Md5Hex("b.txt")));
}

TEST_F(ContentToolTest, ServeAnswersRangesAndStaysInsideItsRoot) {
    WriteFile(_dir / "root" / "server" / "file.bin", "0123456789");
    // The file lies beside root, exactly where one step up from it would lead.
    WriteFile(_dir / "secret.txt", "outside");
    // Port 0 lets the system pick a free port, which the client then asks the server for.
    ContentServer server(_dir / "root", 0);
    httplib::Client client("127.0.0.1", server.port());
    client.set_read_timeout(5, 0);

    // The range is open-ended: from offset 4 of ten bytes to the end leaves the six bytes 456789,
    // sent with status 206 for partial content.
    auto ranged = client.Get("/server/file.bin", {{"Range", "bytes=4-"}});
    ASSERT_TRUE(ranged);
    EXPECT_EQ(ranged->status, 206);
    EXPECT_EQ(ranged->body, "456789");
    auto escape = client.Get("/../secret.txt");
    ASSERT_TRUE(escape);
    // Only the body is checked, so the server may refuse the path with whatever status it likes.
    EXPECT_NE(escape->body, "outside");
}

}  // namespace
