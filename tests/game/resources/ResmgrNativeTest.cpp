/*
 * Drives ResmgrNative through its download queue, its cache reads and its start-up against a local
 * HTTP server. Requests and reads only enter a queue; Update() starts them and hands out results
 * on later frames, so tests either call Update() themselves or wait with RunUntil(). A downloaded
 * file is checked against the hash and size from the server list before it replaces the cached
 * copy and is recorded in the cached group list. What is written there decides what the next start
 * fetches, which several tests show by resetting the instance and initialising again over the same
 * folder.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "game/resources/ResmgrNative.h"
#include "tests/game/resources/ResourceTestEnv.h"
#include "tests/support/TestServer.h"

namespace {

using restest::HashOf;

class ResmgrNativeTest : public restest::ResourceTest {
protected:
    void SetUp() override { ResourceTest::SetUp(); }
    // Works before and after Init(), and a second call for the same path replaces the body, which
    // the tests that loop over cases rely on.
    void Serve(const std::string& path, const std::string& body) { server.Serve(path, body); }
    std::string RemoteUrl() const { return server.Url("/server/{0}"); }
    ResmgrNative& native() { return ResmgrNative::Instance(); }

    // A packaged table group with one packaged file and a server that adds "Tables/new".
    void InitWithServerFile(const std::string& listedContent) {
        // The server list is version 2 against the packaged 1, so its group list is fetched. Only
        // the lists are served: the body of Tables/new is left to the test, which can serve the
        // listed content, something else or nothing. For "fresh" the listed size is 5.
        PackagedSet(1, {{group(), "Ver:1|FileCount:1\nTables/a|ha|3\n"}});
        Packaged(group() + "/Tables/a", "aaa");
        const std::string list = "Ver:2|FileCount:2\nTables/a|ha|3\nTables/new|" + HashOf(listedContent) + "|" +
                                 std::to_string(listedContent.size()) + "\n";
        Serve(Consts::FILE_VERSION(), "Ver:2\n" + group() + "|" + HashOf(list) + "|2\n");
        Serve(group() + ".ver.txt", list);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_EQ(Init({group()}, true, RemoteUrl()), "");
    }

    restest::FileServer server;
};

TEST_F(ResmgrNativeTest, AtMostTaskMaxCountRunnersAndOneCompletionPerFrame) {
    // Set by hand because this test queues requests without calling Init().
    native().remoteurl = RemoteUrl();
    native().taskMaxCount = 5;
    std::vector<int> completedOnFrame;
    for (int i = 0; i < 12; ++i) {
        Serve("f" + std::to_string(i), "x");
        native().LoadFromRemote(
            "f" + std::to_string(i), "",
            [&](eng::WebRequest& request, const std::string&) {
                EXPECT_EQ(request.text(), "x");
                completedOnFrame.push_back(eng::Time::frameCount());
            },
            nullptr, false);
    }
    native().Update();
    // Of the 12 tasks one Update() starts 5, the limit set above, and 7 stay queued.
    EXPECT_EQ(native().runnerCount(), 5);
    EXPECT_EQ(native().taskCount(), 7);
    // Let all five answers arrive before the queue looks again.
    for (int i = 0; i < 2000 && !eng::WebRequestPump::Idle(); ++i) {
        engine.Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(eng::WebRequestPump::Idle());
    // All five answers are in, yet each Update() hands out just one: after the first pass the
    // count is 1, after the fifth it is 5. Tick() follows each Update() so that the frame number
    // differs for the next completion.
    for (int frame = 0; frame < 5; ++frame) {
        native().Update();
        EXPECT_EQ(completedOnFrame.size(), static_cast<size_t>(frame + 1));
        EXPECT_LE(native().runnerCount(), 5);
        engine.Tick(1.0f / 60);
    }
    ASSERT_TRUE(RunUntil([&] { return completedOnFrame.size() == 12; }));
    // Strictly greater, so two completions on one frame would fail here.
    for (size_t i = 1; i < completedOnFrame.size(); ++i) EXPECT_GT(completedOnFrame[i], completedOnFrame[i - 1]);
    EXPECT_EQ(native().taskState.ToString(), "12/12");
}

TEST_F(ResmgrNativeTest, SecondLoadOfTheSameUrlTakesOverTheCallbacks) {
    native().remoteurl = RemoteUrl();
    Serve("same", "x");
    int first = 0, second = 0;
    native().LoadFromRemote(
        "same", "", [&](eng::WebRequest&, const std::string&) { ++first; }, nullptr, false);
    // The first request has not started yet, so the second call finds it in the queue and replaces
    // its callbacks instead of adding a task.
    native().LoadFromRemote(
        "same", "", [&](eng::WebRequest&, const std::string&) { ++second; }, nullptr, false);
    EXPECT_EQ(native().taskCount(), 1);
    ASSERT_TRUE(RunUntil([&] { return second == 1; }));
    // Checked after the shared request has finished, so the first callback had its chance to run
    // and was not called.
    EXPECT_EQ(first, 0);
}

TEST_F(ResmgrNativeTest, WaitForTaskFinishFiresOnceOnTheNextIdleFrame) {
    int a = 0, b = 0;
    native().WaitForTaskFinish([&] { ++a; });
    native().WaitForTaskFinish([&] { ++b; });
    // Nothing is queued, but the callback still waits for Update() and does not run inside the
    // registering call. The second Update() below shows that it is dropped after firing once.
    EXPECT_EQ(a, 0);
    native().Update();
    native().Update();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(native().taskFinished);
}

TEST_F(ResmgrNativeTest, CacheReadsAreServedOnePerFrame) {
    testsupport::WriteFile(cache() / "g/one", "1");
    std::vector<std::string> got;
    native().LoadBytesFromCache("g/one", "t1", [&](std::optional<eng::Bytes> bytes, const std::string& tag) {
        got.push_back(tag + ":" + (bytes ? std::string(bytes->begin(), bytes->end()) : "none"));
    });
    // A missing file is no special path: it takes its turn in the queue and calls back with no
    // bytes.
    native().LoadBytesFromCache("g/missing", "t2", [&](std::optional<eng::Bytes> bytes, const std::string& tag) {
        got.push_back(tag + ":" + (bytes ? std::string(bytes->begin(), bytes->end()) : "none"));
    });
    // Reads are answered in the order they were asked for, one for each Update().
    native().Update();
    EXPECT_EQ(got, std::vector<std::string>{"t1:1"});
    native().Update();
    EXPECT_EQ(got, (std::vector<std::string>{"t1:1", "t2:none"}));
}

TEST_F(ResmgrNativeTest, ServerOnlyFileIsDownloadedBeforeItIsRead) {
    InitWithServerFile("fresh");
    Serve(group() + "/Tables/new", "fresh");
    EXPECT_FALSE(native().CheckFileExist(group(), "Tables/new"));
    std::optional<eng::Bytes> read;
    // One call covers the whole path: download, check against the list, store in the cache, then
    // read. The download has to be recorded first, because the entry starts as a server-only file
    // with nothing to read.
    native().LoadAssetByteAsync(
        group(), "Tables/new", "tag",
        [&](std::optional<eng::Bytes> bytes, const std::string&, const std::string& error) {
            EXPECT_EQ(error, "");
            read = bytes;
        },
        nullptr);
    // The value is set only when bytes arrive, so a failed load ends here as a failed wait.
    ASSERT_TRUE(RunUntil([&] { return read.has_value(); }));
    EXPECT_EQ(std::string(read->begin(), read->end()), "fresh");
    auto info = native().GetResInfo(group(), "Tables/new");
    EXPECT_EQ(info->state, ResState_UseDownloaded);
    EXPECT_FALSE(info->needupdate);
    EXPECT_EQ(testsupport::ReadFile(cache() / group() / "Tables/new"), "fresh");
    // The good copy is recorded, so the next start reads it from the cache.
    EXPECT_NE(ReadCached(group() + ".ver.txt").find("Tables/new|" + HashOf("fresh") + "|5|2\n"), std::string::npos);
}

// A file over the in-memory cap stays on disk while it downloads; it is still checked, recorded
// and read like any other.
TEST_F(ResmgrNativeTest, LargeServerOnlyFileIsRecordedAndReadFromTheCache) {
    // 4096 bytes past the cap, so the response cannot be held in memory as a whole.
    std::string large(eng::DownloadHandler::kMaxReserve + 4096, '\0');
    // The bytes vary with their position, so a lost or misplaced chunk changes the content and the
    // hash.
    for (size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>((i * 2654435761u) >> 13);
    InitWithServerFile(large);
    Serve(group() + "/Tables/new", large);
    std::optional<eng::Bytes> read;
    native().LoadAssetByteAsync(
        group(), "Tables/new", "tag",
        [&](std::optional<eng::Bytes> bytes, const std::string&, const std::string& error) {
            EXPECT_EQ(error, "");
            read = bytes;
        },
        nullptr);
    ASSERT_TRUE(RunUntil([&] { return read.has_value(); }));
    // Compared inside EXPECT_TRUE so that a mismatch does not print both large strings.
    EXPECT_TRUE(std::string(read->begin(), read->end()) == large);
    auto info = native().GetResInfo(group(), "Tables/new");
    EXPECT_EQ(info->state, ResState_UseDownloaded);
    EXPECT_EQ(info->size, static_cast<int>(large.size()));
    EXPECT_EQ(info->hash, HashOf(large));
    EXPECT_NE(ReadCached(group() + ".ver.txt").find("Tables/new|" + HashOf(large) + "|" + std::to_string(large.size())),
              std::string::npos);
}

TEST_F(ResmgrNativeTest, NamesWithSpacesAreRequestedPercentEncoded) {
    PackagedSet(1, {{group(), "Ver:1|FileCount:0\n"}});
    // A raw space would break the request line, and everything from # on would be taken as a
    // fragment and not sent. The name must be encoded for the request only: the list and the cache
    // folder keep it as written.
    const std::string list = "Ver:2|FileCount:1\nTables/a b#c|" + HashOf("spaced") + "|6\n";
    Serve(Consts::FILE_VERSION(), "Ver:2\n" + group() + "|" + HashOf(list) + "|1\n");
    Serve(group() + ".ver.txt", list);
    Serve(group() + "/Tables/a b#c", "spaced");
    ASSERT_EQ(Init({group()}, true, RemoteUrl()), "");
    // Success also calls back, so the start value is one that no result produces. Waiting for it
    // to change tells "finished" from "not yet".
    std::string error = "not called";
    native().Download(
        group(), "Tables/a b#c", [&](ResInfo&, const std::string& e) { error = e; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return error != "not called"; }));
    EXPECT_EQ(error, "");
    EXPECT_EQ(testsupport::ReadFile(cache() / group() / "Tables/a b#c"), "spaced");
}

TEST_F(ResmgrNativeTest, DownloadThatDiffersFromTheServerListIsRejected) {
    InitWithServerFile("fresh");
    // 8 bytes where the list promises 5, and another hash. The file must not appear in the cache,
    // and the entry stays marked so that a later run tries again.
    Serve(group() + "/Tables/new", "tampered");
    std::string error = "not called";
    native().Download(
        group(), "Tables/new", [&](ResInfo&, const std::string& e) { error = e; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return error != "not called"; }));
    EXPECT_NE(error, "");
    auto info = native().GetResInfo(group(), "Tables/new");
    EXPECT_TRUE(info->needupdate);
    EXPECT_EQ(info->state, ResState_UseRemote);
    EXPECT_FALSE(std::filesystem::exists(cache() / group() / "Tables/new"));
    EXPECT_EQ(native().GetNeedDownloadRes({group()}).size(), 1u);
}

// A run read the server list and marked the file, but its download failed. At the next start
// the list is unchanged or lacks the group, and the mark alone says what the download must be.
TEST_F(ResmgrNativeTest, MarkedDownloadIsCheckedAtLaterStartsAndKeepsTheGoodCopyUntilThen) {
    const std::string good = "the new table";
    PackagedSet(1, {{group(), "Ver:1|FileCount:1\nTables/a|ha|3\n"}});
    struct Case {
        const char* what;
        std::string body;
        bool listServed;
    };
    // Same length as the good content with one letter changed, so only the hash can tell them
    // apart.
    const std::string flipped = "the new tablf";
    // The short body is the first 13 - 10 = 3 bytes, "the", which is as long as the old copy. It
    // has to be measured against the marked size 13 and not against the recorded 3.
    for (const Case& c : {Case{"one byte changed", flipped, true}, Case{"error page with 200", "<html></html>", true},
                          Case{"ten bytes short", good.substr(0, good.size() - 10), true},
                          Case{"group missing from the server list", flipped, false}, Case{"clean", good, true}}) {
        SCOPED_TRACE(c.what);
        ResmgrNative::ResetForTests();
        Cached("vercache.ver.txt", "Ver:2\n" + group() + "|rh|1\n");
        // Flags 18 = 16 + 2: a downloaded copy is in use and waits for an update. The hash and
        // size in front describe "old", the pair behind them describes the content to fetch.
        Cached(group() + ".ver.txt", "Ver:2|FileCount:1\nTables/a|" + HashOf("old") + "|3|18|" + HashOf(good) + "|" +
                                         std::to_string(good.size()) + "\n");
        Cached(group() + "/Tables/a", "old");
        // The listed version 2 equals the cached one, so the group list is not fetched and cannot
        // supply the expected hash.
        Serve(Consts::FILE_VERSION(), c.listServed ? "Ver:2\n" + group() + "|rh|1\n" : "");
        Serve(group() + "/Tables/a", c.body);
        eng::LogCapture log;
        Init({group()}, true, RemoteUrl());
        if (c.listServed) {
            EXPECT_TRUE(log.Contains("(ver)group未改变:" + group()));
        }
        std::string error = "not called";
        native().Download(
            group(), "Tables/a", [&](ResInfo&, const std::string& e) { error = e; }, nullptr);
        ASSERT_TRUE(RunUntil([&] { return error != "not called"; }));
        auto info = native().GetResInfo(group(), "Tables/a");
        const bool clean = c.body == good;
        EXPECT_EQ(error.empty(), clean) << error;
        EXPECT_EQ(info->needupdate, !clean);
        // The state is the same either way, because the old copy stays readable until a checked
        // one replaces it.
        EXPECT_EQ(info->state, ResState_UseDownloaded);
        EXPECT_EQ(testsupport::ReadFile(cache() / group() / "Tables/a"), clean ? good : "old");
    }
}

TEST_F(ResmgrNativeTest, FailedDownloadReportsItsError) {
    InitWithServerFile("fresh");
    std::string error = "not called";
    // The list names Tables/new but no body is served for it, so the server answers 404 and its
    // status line becomes the error text.
    native().Download(
        group(), "Tables/new", [&](ResInfo&, const std::string& e) { error = e; }, nullptr);
    ASSERT_TRUE(RunUntil([&] { return error != "not called"; }));
    EXPECT_EQ(error, "HTTP/1.1 404 Not Found");
    EXPECT_TRUE(native().GetResInfo(group(), "Tables/new")->needupdate);
}

TEST_F(ResmgrNativeTest, RangeErrorStartsOverAndOtherErrorsKeepTheTemporaryFile) {
    native().remoteurl = RemoteUrl();
    Serve("g/whole", "hello");
    struct Case {
        std::string path;
        bool fetched;
    };
    for (const Case& c : {Case{"g/whole", true}, Case{"g/absent", false}}) {
        SCOPED_TRACE(c.path);
        // A temporary file already holding every byte asks for a range past the end.
        testsupport::WriteFile(cache() / (c.path + ".temp"), "hello");
        std::string error = "not called";
        // Five bytes are already on disk, so the request asks for the range from byte 5. For
        // g/whole that lies past the end of a five-byte file, and the range error makes the loader
        // drop the partial file and fetch from the start. For g/absent the error is a 404, which
        // says nothing about the partial file, so it is kept.
        native().LoadFromRemote(
            c.path, "", [&](eng::WebRequest& request, const std::string&) { error = request.error(); }, nullptr, true);
        ASSERT_TRUE(RunUntil([&] { return error != "not called"; }));
        EXPECT_EQ(error == "", c.fetched) << error;
        EXPECT_EQ(std::filesystem::exists(cache() / (c.path + ".temp")), !c.fetched);
        if (c.fetched) {
            EXPECT_EQ(testsupport::ReadFile(cache() / c.path), "hello");
        }
    }
}

TEST_F(ResmgrNativeTest, GroupListThatFailedIsFetchedAgainAtTheNextStart) {
    PackagedSet(1, {{group(), "Ver:1|FileCount:1\nTables/a|ha|3\n"}});
    const std::string list = "Ver:2|FileCount:1\nTables/a|changed|3\n";
    Serve(Consts::FILE_VERSION(), "Ver:2\n" + group() + "|" + HashOf(list) + "|1\n");
    // The group list answers 404 on the first start.
    ASSERT_EQ(Init({group()}, true, RemoteUrl()), "");
    // The cached list must stay at version 1 although the server announced 2. Had 2 been recorded,
    // the next start would find equal versions and skip the list that was never read.
    EXPECT_TRUE(ReadCached(group() + ".ver.txt").starts_with("Ver:1|")) << ReadCached(group() + ".ver.txt");
    EXPECT_FALSE(native().GetResInfo(group(), "Tables/a")->needupdate);

    Serve(group() + ".ver.txt", list);
    // Forgets the state in memory only; the cache folder stays, as it would between two runs.
    ResmgrNative::ResetForTests();
    eng::LogCapture log;
    ASSERT_EQ(Init({group()}, true, RemoteUrl()), "");
    EXPECT_FALSE(log.Contains("(ver)group未改变:" + group()));
    EXPECT_TRUE(native().GetResInfo(group(), "Tables/a")->needupdate);
    EXPECT_TRUE(ReadCached(group() + ".ver.txt").starts_with("Ver:2|"));
}

TEST_F(ResmgrNativeTest, CacheFolderThatCannotBeReadStillEndsTheInitialisation) {
    PackagedSet(1, {{group(), "Ver:1|FileCount:1\nTables/a|ha|3\n"}});
    // A link to itself: every look inside fails with an error instead of "missing".
    std::filesystem::create_directories(cache().parent_path());
    // The relative target is looked up beside the link, so it leads back to the link itself as
    // long as cache() ends in "vercache". The parent folder has to exist first, and the cache
    // folder must not.
    std::filesystem::create_directory_symlink("vercache", cache());
    eng::LogCapture log;
    EXPECT_EQ(Init({group()}, false), "");
    EXPECT_TRUE(log.ContainsSubstring("(ver)cache folder cannot be read"));
    EXPECT_EQ(native().GetResInfo(group(), "Tables/a")->state, ResState_UseLocal);
}

TEST_F(ResmgrNativeTest, ManifestThatStallsHalfwayEndsAtTheRequestTimeOut) {
    std::atomic<bool> release{false};
    nettest::TestServer stalling;
    stalling.server().Get(R"(/server/(.*))", [&](const httplib::Request&, httplib::Response& res) {
        // Announces 100 bytes but sends the 6 of the first line, so the client has a started
        // response that does not end.
        res.set_content_provider(100, "text/plain", [&](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset == 0) return sink.write("Ver:2\n", 6);
            // Holds the connection for about ten seconds at most (2000 waits of 5 ms), or until
            // the test lets go.
            for (int i = 0; i < 2000 && !release; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return false;
        });
    });
    stalling.Start();
    // Declared after the server and therefore destroyed before it, so the waiting handler is
    // released first, also when the test leaves early.
    struct Release {
        std::atomic<bool>& flag;
        ~Release() { flag = true; }
    } releaseOnExit{release};
    PackagedSet(1, {{group(), "Ver:1|FileCount:1\nTables/a|ha|3\n"}});
    native().requestTimeout = 1;
    EXPECT_NE(Init({group()}, true, stalling.Url("/server/{0}")), "");
    EXPECT_FALSE(native().GetResInfo(group(), "Tables/a")->needupdate);
}

TEST_F(ResmgrNativeTest, ManifestsOverTheLimitAreFailedFetchesWithABoundedLog) {
    std::string manyGroups = "Ver:2\n" + group() + "|rh|1\n";
    std::string manyFiles = "Ver:2|FileCount:2000\n";
    // The shortest line, "g0|h|1" with its line break, has 7 bytes, so 2000 lines make at least
    // 14000 and exceed the limit of 4096 set below.
    for (int i = 0; i < 2000; ++i) {
        manyGroups += "g" + std::to_string(i) + "|h|1\n";
        manyFiles += "Tables/f" + std::to_string(i) + "|h|1\n";
    }
    struct Case {
        const char* what;
        std::string all;
        std::string groupList;
        // Whether Init() returns the failure. Losing the all-versions list is reported to the
        // caller, while losing a single group list leaves that group on its old state.
        bool reported;
    };
    for (const Case& c : {Case{"all-versions list", manyGroups, "Ver:2|FileCount:1\nTables/a|hb|3\n", true},
                          Case{"group list", "Ver:2\n" + group() + "|rh|1\n", manyFiles, false}}) {
        SCOPED_TRACE(c.what);
        ResmgrNative::ResetForTests();
        std::filesystem::remove_all(cache());
        PackagedSet(1, {{group(), "Ver:1|FileCount:1\nTables/a|ha|3\n"}});
        Serve(Consts::FILE_VERSION(), c.all);
        Serve(group() + ".ver.txt", c.groupList);
        native().manifestLimit = 4096;
        eng::LogCapture log;
        std::string error = Init({group()}, true, RemoteUrl());
        EXPECT_EQ(error != "", c.reported) << error;
        // One message for each of the 2000 entries would go far past this bound.
        EXPECT_LT(log.lines().size(), 60u);
        EXPECT_EQ(native().GetVerInfo(group())->listfiles.size(), 1u);
        EXPECT_TRUE(ReadCached(group() + ".ver.txt").starts_with("Ver:1|"));
    }
}

TEST_F(ResmgrNativeTest, VersionQueries) {
    PackagedSet(1, {{group(), "Ver:1|FileCount:3\nTables/a|ha|3\nTables/Thumbs.db|h|1\nthumbs.db|h|1\n"}});
    Init({group()}, false);
    // Marks all three entries, so that the single result below is due to the name filter:
    // Thumbs.db is left out in either spelling and in any folder shown here. The unknown group
    // adds nothing.
    for (auto& [name, info] : native().GetVerInfo(group())->listfiles) info->needupdate = true;
    auto need = native().GetNeedDownloadRes({group(), "unknown"});
    ASSERT_EQ(need.size(), 1u);
    EXPECT_EQ(need[0]->name, "Tables/a");
    EXPECT_TRUE(native().CheckResInfoExist(group(), "Tables/a"));
    EXPECT_FALSE(native().CheckResInfoExist(group(), "Tables/z"));
    // The file is known, but only as a packaged one, so the cache check says no.
    EXPECT_FALSE(native().CheckFileExistCache(group(), "Tables/a"));

    auto info = native().GetResInfo(group(), "Tables/a");
    info->state = ResState_Error;
    EXPECT_THROW(info->BeginLoadAssetByte("", nullptr), std::runtime_error);

    std::string error;
    // The error is checked right after the call with no Update() between, so an unknown group has
    // to call back at once instead of going through the queue.
    native().LoadAssetByteAsync(
        "unknown", "x", "t", [&](auto, const std::string&, const std::string& e) { error = e; }, nullptr);
    EXPECT_EQ(error, "不在本地Group中");
}

}  // namespace
