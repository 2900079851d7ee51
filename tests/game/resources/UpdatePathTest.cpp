// The update path against servers that answer wrongly: group lists that are not the listed
// ones, range errors after an over-long claim, bodies that never end, damaged packaged tables.
#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "game/resources/Encryption.h"
#include "game/resources/ResourceManager.h"
#include "tests/game/resources/RawServer.h"
#include "tests/game/resources/ResourceTestEnv.h"
#include "tests/support/BodyFault.h"
#include "tests/support/TestServer.h"

namespace {

using restest::HashOf;
using testsupport::BodyFault;

// Most tests here drive the native manager directly: Init and RunUntil from the base call its
// Update each frame. native() asks for the instance at every use, so no reference is held across
// ResetForTests.
class UpdatePathTest : public restest::ResourceTest {
protected:
    ResmgrNative& native() { return ResmgrNative::Instance(); }
    // Forgets both the state in memory and the cache on disk, as on a first start. The packaged
    // folder stays, so tests that change it clear it themselves.
    void FreshStart() {
        ResmgrNative::ResetForTests();
        std::filesystem::remove_all(cache());
    }

    restest::FileServer server;
};

TEST_F(UpdatePathTest, GroupListThatIsNotTheListedOneIsAFailedFetchTriedAgainNextStart) {
    // Differs from the packaged entry only in the hash, "changed" against "ha"; the size is 3 in
    // both, so the hash alone must mark the table for update.
    const std::string list = "Ver:2|FileCount:1\nTables/a|changed|3\n";
    for (BodyFault fault : {BodyFault::HtmlPage, BodyFault::FlippedByte, BodyFault::ShortBody}) {
        SCOPED_TRACE(testsupport::Name(fault));
        FreshStart();
        PackagedSet(1, {{group(), "Ver:1|FileCount:1\nTables/a|ha|3\n"}});
        // The version list is sound and names the hash of the true group list; only the group list
        // itself arrives spoilt.
        server.Serve(Consts::FILE_VERSION(), "Ver:2\n" + group() + "|" + HashOf(list) + "|1\n");
        server.Serve(group() + ".ver.txt", list, fault);
        eng::LogCapture log;
        // A bad group list is not an error of the whole initialisation, so the report is still
        // empty. The failure shows in the group's flag, and the cached list stays at version 1:
        // storing version 2 now would make the next start believe the group is up to date.
        ASSERT_EQ(Init({group()}, true, server.Url()), "");
        EXPECT_TRUE(log.ContainsSubstring("group list does not match its hash"));
        EXPECT_TRUE(native().verRemote->groups.at(group()).failed);
        EXPECT_TRUE(ReadCached(group() + ".ver.txt").starts_with("Ver:1|")) << ReadCached(group() + ".ver.txt");
        EXPECT_FALSE(native().GetResInfo(group(), "Tables/a")->needupdate);

        server.Serve(group() + ".ver.txt", list);
        // Only the memory is reset here, not the cache, because the second start must find what
        // the failed one left behind.
        ResmgrNative::ResetForTests();
        eng::LogCapture next;
        ASSERT_EQ(Init({group()}, true, server.Url()), "");
        // This log line would mean that the group was taken as unchanged and the new list passed
        // over.
        EXPECT_FALSE(next.Contains("(ver)group未改变:" + group()));
        EXPECT_TRUE(native().GetResInfo(group(), "Tables/a")->needupdate);
        EXPECT_TRUE(ReadCached(group() + ".ver.txt").starts_with("Ver:2|"));
    }
}

// The claimed length is given apart from the body, so a reply can promise more than it sends;
// closing the connection then ends it short.
std::string RawReply(const std::string& status, const std::string& body, size_t claimed) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(claimed) + "\r\nConnection: close\r\n\r\n" +
           body;
}

// An answer that claimed more than it sent leaves every byte on disk; the next run's range
// starts at the end. It starts over from byte 0 at once, and only once.
TEST_F(UpdatePathTest, RangeErrorAfterAnOverLongClaimStartsOverOnceInTheSameRun) {
    const std::string file = "the whole table";
    struct Case {
        const char* what;
        bool serverRecovers;
    };
    for (const Case& c : {Case{"server serves it whole again", true}, Case{"server answers 416 to any range", false}}) {
        SCOPED_TRACE(c.what);
        FreshStart();
        // Atomic because the server's handler reads it while the test changes it, and declared
        // before the server so that it outlives it.
        std::atomic<bool> claimedTooMuch{true};
        rawtest::RawServer raw([&](const std::string& head) {
            if (claimedTooMuch) return RawReply("200 OK", file, file.size() + 100);
            // With 15 bytes on disk the client asks for "bytes=15-", which gets a 416 in both
            // cases. Only "bytes=0-" is answered with the file, and only by the server that
            // recovers.
            if (!c.serverRecovers || head.find("Range: bytes=0-\r\n") == std::string::npos)
                return RawReply("416 Range Not Satisfiable", "", 0);
            return RawReply("200 OK", file, file.size());
        });
        native().remoteurl = raw.Url("/server/{0}");
        // The lambda returns a value, so it has to use EXPECT; the ASSERT macros work only in
        // functions returning void.
        auto fetch = [&] {
            std::string error = "not called";
            native().LoadFromRemote(
                "g/t", "", [&](eng::WebRequest& request, const std::string&) { error = request.error(); }, nullptr,
                true);
            EXPECT_TRUE(RunUntil([&] { return error != "not called"; }));
            return error;
        };
        // The reply claims 115 bytes and sends 15, so the fetch fails, but all 15 stay in the
        // .temp file for the next one to continue from.
        EXPECT_NE(fetch(), "");
        ASSERT_EQ(testsupport::ReadFile(cache() / "g/t.temp"), file);

        claimedTooMuch = false;
        const std::string error = fetch();
        const auto heads = raw.requests();
        // One request from the first fetch and two from the second: the range from byte 15, then
        // the restart from 0. A fourth would mean that a server refusing every range is asked over
        // and over.
        ASSERT_EQ(heads.size(), 3u);
        EXPECT_NE(heads[1].find("Range: bytes=" + std::to_string(file.size()) + "-\r\n"), std::string::npos);
        EXPECT_NE(heads[2].find("Range: bytes=0-\r\n"), std::string::npos);
        EXPECT_EQ(error == "", c.serverRecovers) << error;
        // The partial file must be gone either way; left behind, it would lead the next fetch into
        // the same range error.
        EXPECT_FALSE(std::filesystem::exists(cache() / "g/t.temp"));
        if (c.serverRecovers) {
            EXPECT_EQ(testsupport::ReadFile(cache() / "g/t"), file);
        }
    }
}

// A listed file stops at its listed size; an unlisted one, or an answer kept in memory, at the
// body limit setting.
TEST_F(UpdatePathTest, BodyThatNeverEndsStopsAtTheKnownSizeOrTheBodyLimit) {
    const std::string table(3000, 't');
    eng::Settings::Set("content.download_max_bytes", int64_t{200000});
    struct Case {
        const char* what;
        bool download;
        bool listed;
        uint64_t most;
    };
    for (const Case& c :
         {Case{"listed download", true, true, table.size()}, Case{"unlisted download", true, false, 200000},
          Case{"answer in memory", false, false, 200000}}) {
        SCOPED_TRACE(c.what);
        FreshStart();
        PackagedSet(1, {{group(), "Ver:1|FileCount:0\n"}});
        // Runs without asking the server for lists, and the address is set by hand afterwards. The
        // packaged list is empty, so a size is known only where the test sets one on the task.
        Init({group()}, false);
        native().remoteurl = server.Url();
        server.ServeEndless(group() + "/Tables/t", table);
        std::shared_ptr<eng::WebRequest> finished;
        // The callback gets only a reference, so the shared pointer keeps the request alive for
        // the checks after the wait.
        auto onLoad = [&](eng::WebRequest& request, const std::string&) { finished = request.shared_from_this(); };
        auto task = native().LoadFromRemote(group() + "/Tables/t", "", onLoad, nullptr, c.download);
        // Set before the first frame of RunUntil. The stream begins with exactly these 3000 bytes,
        // so the hash would fit the start of the body; the download must fail all the same,
        // because more follows.
        if (c.listed) {
            task->wantHash = HashOf(table);
            task->wantSize = static_cast<int64_t>(table.size());
        }
        ASSERT_TRUE(RunUntil([&] { return finished != nullptr; }));
        EXPECT_NE(finished->result(), eng::WebResult::Success);
        EXPECT_LE(finished->downloadedBytes(), c.most);
        // Staying below the 32 MiB bound shows that the client hung up, not that the server ran
        // out of bytes to send.
        EXPECT_LT(server.endlessSent(), restest::FileServer::kEndlessBound);
        EXPECT_FALSE(std::filesystem::exists(cache() / group() / "Tables/t.temp"));
        EXPECT_FALSE(std::filesystem::exists(cache() / group() / "Tables/t"));
    }
}

std::string TableName() { return "Tables/" + Consts::GetBase64Name("t.txt"); }

std::string PackagedCipher(const std::string& text) {
    eng::Bytes bytes = Encryption::Encrypt(eng::Bytes(text.begin(), text.end()), "demokey1");
    return {bytes.begin(), bytes.end()};
}

// A damaged packaged table is neither read nor left to fail: the server's copy is fetched and read.
TEST_F(UpdatePathTest, PackagedTableThatDiffersFromItsListIsFetchedFromTheServer) {
    const std::string good = PackagedCipher("key\tvalue of the packaged table");
    std::string damaged = good;
    // Changes one bit in the middle and keeps the length, so the packaged file differs from its
    // list only by hash.
    damaged[damaged.size() / 2] ^= 0x20;
    struct Case {
        const char* what;
        bool served;
        std::optional<std::string> text;
        ResState state;
    };
    for (const Case& c :
         {Case{"server has the listed copy", true, "key\tvalue of the packaged table", ResState_UseDownloaded},
          Case{"server has none", false, std::nullopt, ResState_UseRemote}}) {
        SCOPED_TRACE(c.what);
        FreshStart();
        std::filesystem::remove_all(tmp / "sa");
        ResourceManager::ResetForTests();
        // Cuts the four characters "/{0}" off the template, as this setting takes the plain folder
        // address.
        eng::Settings::Set("content.server_url", server.Url().substr(0, server.Url().size() - 4));
        ResourceManager::Instance().loadedTexts.clear();
        const std::string list =
            "Ver:1|FileCount:1\n" + TableName() + "|" + HashOf(good) + "|" + std::to_string(good.size()) + "\n";
        PackagedSet(1, {{group(), list}, {"resources", "Ver:1|FileCount:0\n"}});
        Packaged(group() + "/" + TableName(), damaged);
        // The server names the same version and hash as the packaged list, so nothing counts as
        // changed there and the damage is the only reason to fetch the table.
        server.Serve(Consts::FILE_VERSION(), "Ver:1\n" + group() + "|" + HashOf(list) + "|1\n");
        server.Serve(group() + "/" + TableName(), good, c.served ? BodyFault::None : BodyFault::ServerError);
        bool read = false;
        ResourceManager::Instance().BeginInit([&] { ResourceManager::Instance().LoadAllConfig([&] { read = true; }); });
        // Uses TickUntil without the extra native Update that RunUntil adds, since the resource
        // manager's own Update drives the queue here.
        ASSERT_TRUE(testsupport::TickUntil(
            engine, [&] { return read; }, 3000));
        EXPECT_EQ(ResourceManager::Instance().LoadText("Tables/t"), c.text);
        auto info = native().GetResInfo(group(), TableName());
        EXPECT_EQ(info->state, c.state);
        // A table that could not be fetched stays marked for update, so a later start can try
        // again; one that was fetched loses the mark.
        EXPECT_EQ(info->needupdate, !c.served);
        // Drops the manager before the next pass, whose FreshStart resets the native manager and
        // deletes the cache first.
        ResourceManager::ResetForTests();
    }
}

}  // namespace
