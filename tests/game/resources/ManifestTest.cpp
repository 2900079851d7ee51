/*
 * Checks how ResmgrNative merges packaged, cached and server version lists when it initialises,
 * and what it writes back to the cache. A test lays down list files or serves them over HTTP,
 * calls Init(), then compares the in-memory entries, the rewritten cache files and the captured
 * log. Cached files have to be in place before Init(), because that is the call that reads them.
 * ResmgrNative is one shared instance, so the tests that loop over cases reset it before each one.
 */
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "game/resources/ResmgrNative.h"
#include "tests/game/resources/ResourceTestEnv.h"
#include "tests/support/TestServer.h"

namespace {

using restest::HashOf;

class ManifestTest : public restest::ResourceTest {
protected:
    // Packages list version 5 for two groups. A list header carries the version and the file
    // count, and each entry holds name, hash and size.
    void SetUp() override {
        ResourceTest::SetUp();
        PackagedSet(5, {{group(), "Ver:5|FileCount:2\nTables/a|ha|10\nTables/b@hb@20\n"},
                        {"resources", "Ver:5|FileCount:1\nAudio/x.mp3|hx|30\n"}});
    }
    std::vector<std::string> both() const { return {group(), "resources"}; }
    std::shared_ptr<ResInfo> File(const std::string& name) const {
        return ResmgrNative::Instance().GetResInfo(group(), name);
    }
};

TEST_F(ManifestTest, FirstStartWritesCacheManifestsWithPackagedFlags) {
    EXPECT_EQ(Init(both(), false), "");
    EXPECT_EQ(ReadCached("vercache.ver.txt"),
              "Ver:5\n" + group() + "|" + HashOf("Ver:5|FileCount:2\nTables/a|ha|10\nTables/b@hb@20\n") +
                  "|2\nresources|" + HashOf("Ver:5|FileCount:1\nAudio/x.mp3|hx|30\n") + "|1\n");
    // The last field is the flags value, and 1 means the packaged copy is in use. Tables/b was
    // packaged with @ between its fields and is written back with |, while the group hash above is
    // taken over the packaged text as it stood.
    EXPECT_EQ(ReadCached(group() + ".ver.txt"), "Ver:5|FileCount:2\nTables/a|ha|10|1\nTables/b|hb|20|1\n");
    EXPECT_EQ(ReadCached("resources.ver.txt"), "Ver:5|FileCount:1\nAudio/x.mp3|hx|30|1\n");
    EXPECT_EQ(File("Tables/b")->FileName, "b");
    EXPECT_EQ(File("Tables/b")->PathList, (std::vector<std::string>{"Tables", "b"}));
}

TEST_F(ManifestTest, CacheCopyWinsWhileThePackagedListIsNotNewer) {
    Cached("vercache.ver.txt", "Ver:5\n" + group() + "|gh|2\n");
    // Flags hold the state in the low bits, plus 16 for needupdate: 2 is a downloaded copy, and 17
    // = 16 + 1 is a packaged copy waiting for an update. Both lists are version 5, so the cached
    // hash "new" is kept over the packaged "ha".
    Cached(group() + ".ver.txt", "Ver:5|FileCount:2\nTables/a|new|11|2\nTables/b|hb|20|17\n");
    Init(both(), false);
    EXPECT_EQ(File("Tables/a")->state, ResState_UseDownloaded);
    EXPECT_EQ(File("Tables/a")->hash, "new");
    EXPECT_TRUE(File("Tables/b")->needupdate);
    EXPECT_EQ(File("Tables/b")->state, ResState_UseLocal);
}

TEST_F(ManifestTest, UnreadableCacheManifestsFallBackToThePackagedState) {
    struct Case {
        const char* what;
        std::string all;
        std::string group;
        const char* log;
    };
    // Has to equal group(), because Init() and File() go by that name.
    const std::string g = "vormel2_config_123";
    // Each case spoils one list and leaves the other well formed. The last three differ only in
    // the flags: -1 is negative, 4 lies past the states 1 to 3, and 33 = 32 + 1 sets a bit that is
    // refused when read from the cache.
    const std::vector<Case> cases = {
        {"three-field cache line", "Ver:5\n" + g + "|gh|2\n", "Ver:5|FileCount:2\nTables/a|new|11\n",
         "Group读取失败:vormel2_config_123"},
        {"non-numeric group header", "Ver:5\n" + g + "|gh|2\n", "Ver:x|FileCount:2\nTables/a|new|11|2\n",
         "Group读取失败:vormel2_config_123"},
        {"non-numeric all-versions header", "Ver:five\n" + g + "|gh|2\n", "Ver:5|FileCount:2\nTables/a|new|11|2\n",
         "SaveLocalVer---"},
        {"negative flags", "Ver:5\n" + g + "|gh|2\n", "Ver:5|FileCount:2\nTables/a|new|11|-1\n",
         "Group读取失败:vormel2_config_123"},
        {"state past the known ones", "Ver:5\n" + g + "|gh|2\n", "Ver:5|FileCount:2\nTables/a|new|11|4\n",
         "Group读取失败:vormel2_config_123"},
        {"reserved in-update flag", "Ver:5\n" + g + "|gh|2\n", "Ver:5|FileCount:2\nTables/a|new|11|33\n",
         "Group读取失败:vormel2_config_123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the reset the shared instance would still hold the previous case's entries, and
        // the checks below could pass on those.
        ResmgrNative::ResetForTests();
        Cached("vercache.ver.txt", c.all);
        Cached(g + ".ver.txt", c.group);
        eng::LogCapture log;
        Init(both(), false);
        EXPECT_TRUE(log.ContainsSubstring(c.log));
        EXPECT_EQ(File("Tables/a")->hash, "ha");
        EXPECT_EQ(File("Tables/a")->state, ResState_UseLocal);
    }
}

TEST_F(ManifestTest, NewerPackagedListOrNewPackagedFileForcesARewrite) {
    // The cache knows list 4 with one downloaded file; the app update ships list 5 with a second.
    Cached("vercache.ver.txt", "Ver:4\n" + group() + "|gh|1\nresources|rh|1\n");
    Cached(group() + ".ver.txt", "Ver:4|FileCount:1\nTables/a|new|11|2\n");
    Cached("resources.ver.txt", "Ver:4|FileCount:1\nAudio/x.mp3|hx|30|1\n");
    eng::LogCapture log;
    Init(both(), false);
    EXPECT_TRUE(log.Contains("(ver)储存版本旧了,使用嵌入"));
    // The header moves to the packaged version 5, but Tables/a keeps its cached hash, size and
    // flags, so the downloaded copy stays in use. Tables/b was unknown to the cache and enters as
    // a packaged file with flags 1.
    EXPECT_EQ(ReadCached(group() + ".ver.txt"), "Ver:5|FileCount:2\nTables/a|new|11|2\nTables/b|hb|20|1\n");
    EXPECT_TRUE(log.ContainsSubstring("(ver)SaveLocalVer 生成全部信息"));
}

TEST_F(ManifestTest, InitialisationCompletesWithBrokenOrForeignPackagedLists) {
    struct Case {
        const char* what;
        std::string all;
    };
    const std::vector<Case> cases = {
        {"no requested group listed", "Ver:5\nother|h|1\n"},
        {"lines that do not parse", "Ver:x\n" + group() + "|h\nresources|h|many\n"},
        {"empty list", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResmgrNative::ResetForTests();
        // The previous case leaves its own vercache.ver.txt behind, which would satisfy the exists
        // check below whatever this case did.
        std::filesystem::remove_all(cache());
        Packaged(Consts::FILE_VERSION(), c.all);
        EXPECT_EQ(Init(both(), false), "");
        EXPECT_TRUE(std::filesystem::exists(cache() / "vercache.ver.txt"));
    }
}

TEST_F(ManifestTest, PackagedGroupHashMismatchIsOnlyLogged) {
    // SetUp() registered this group as version 5 with 2 files. Replacing only the group's own list
    // makes hash, version and count disagree at once, yet the entry in it is still loaded.
    Packaged(group() + ".ver.txt", "Ver:6|FileCount:3\nTables/a|ha|10\n");
    eng::LogCapture log;
    Init(both(), false);
    EXPECT_TRUE(log.Contains("(Ver)hash 不匹配:" + group()));
    EXPECT_TRUE(log.Contains("版本不匹配:" + group()));
    EXPECT_TRUE(log.Contains("文件数量不匹配:" + group()));
    EXPECT_TRUE(File("Tables/a"));
}

TEST_F(ManifestTest, HostileCacheNamesAreSkipped) {
    Cached("vercache.ver.txt", "Ver:5\n" + group() + "|gh|4\n../evil|h|1\n");
    Cached(group() + ".ver.txt",
           "Ver:5|FileCount:4\nTables/a|ha|10|1\nTables/b|hb|20|1\n../../x|h|1|2\n/etc/passwd|h|1|2\n");
    Cached("../evil.ver.txt", "Ver:5|FileCount:1\nf|h|1|2\n");
    eng::LogCapture log;
    Init(both(), false);
    const VerInfo* info = ResmgrNative::Instance().GetVerInfo(group());
    ASSERT_TRUE(info);
    // Four lines were cached and two remain: the name climbing out with ../ and the absolute path
    // are dropped one by one, without rejecting the rest of the list.
    EXPECT_EQ(info->listfiles.size(), 2u);
    EXPECT_FALSE(ResmgrNative::Instance().CheckGroupExist("../evil"));
    EXPECT_TRUE(log.ContainsSubstring("unsafe file name"));
}

// Remote checks against a loopback server serving "/server/<path>".
class RemoteManifestTest : public ManifestTest {
protected:
    // Path and body are captured by value because the handler runs long after this call returns.
    // httplib reads the pattern as a regular expression, so a dot in the path matches any
    // character.
    void Serve(const std::string& path, std::string body) {
        server.server().Get("/server/" + path, [this, path, body](const httplib::Request&, httplib::Response& res) {
            ++hits[path];
            res.set_content(body, "text/plain");
        });
    }
    // Call this after the Serve() calls, so that the handlers are registered before the server
    // starts. {0} marks where the requested path goes.
    std::string Remote() {
        server.Start();
        return server.Url("/server/{0}");
    }

    nettest::TestServer server;
    std::map<std::string, int> hits;
};

TEST_F(RemoteManifestTest, ChangedAndNewServerFilesAreMarked) {
    const std::string list = "Ver:6|FileCount:3\nTables/a|changed|10\nTables/b|hb|20\nTables/c|hc|7\n";
    const std::string resources = "Ver:6|FileCount:1\nAudio/x.mp3|hx|30\n";
    // The list begins with a UTF-8 byte order mark, which must not spoil the reading of the "Ver:"
    // header.
    Serve(Consts::FILE_VERSION(),
          "\xEF\xBB\xBFVer:6\n" + group() + "|" + HashOf(list) + "|3\nresources|" + HashOf(resources) + "|1\n");
    Serve(group() + ".ver.txt", list);
    Serve("resources.ver.txt", resources);
    eng::LogCapture log;
    EXPECT_EQ(Init(both(), true, Remote()), "");
    // A marked entry keeps its local hash and size and gets the server's appended. Tables/a has 17
    // = 16 + 1, a packaged copy to be replaced; Tables/c has 19 = 16 + 3, a file found only on the
    // server. Tables/b is unchanged and stays at 1.
    EXPECT_EQ(ReadCached(group() + ".ver.txt"),
              "Ver:6|FileCount:3\nTables/a|ha|10|17|changed|10\nTables/b|hb|20|1\nTables/c|hc|7|19|hc|7\n");
    EXPECT_TRUE(ReadCached("vercache.ver.txt").starts_with("Ver:6\n" + group() + "|" + HashOf(list) + "|3\n"));
    EXPECT_TRUE(log.Contains("[ResourceManager]Remote Addcount:1, Updatecount:1"));
    EXPECT_FALSE(ResmgrNative::Instance().CheckFileExist(group(), "Tables/c"));
    auto need = ResmgrNative::Instance().GetNeedDownloadRes({group(), "resources"});
    ASSERT_EQ(need.size(), 2u);
    EXPECT_EQ(need[0]->name, "Tables/a");
    EXPECT_EQ(need[1]->name, "Tables/c");
}

TEST_F(RemoteManifestTest, EqualListVersionSkipsTheGroupDownload) {
    Serve(Consts::FILE_VERSION(), "Ver:5\n" + group() + "|rh|2\nresources|rr|1\n");
    // This list would mark Tables/a if it were fetched. Server and local version are both 5, so it
    // is not requested, although the server's group hash differs and is taken over.
    Serve(group() + ".ver.txt", "Ver:5|FileCount:2\nTables/a|changed|10\n");
    eng::LogCapture log;
    EXPECT_EQ(Init(both(), true, Remote()), "");
    EXPECT_TRUE(log.Contains("(ver)group未改变:" + group()));
    EXPECT_EQ(hits[group() + ".ver.txt"], 0);
    EXPECT_FALSE(File("Tables/a")->needupdate);
    EXPECT_EQ(ResmgrNative::Instance().GetVerInfo(group())->grouphash, "rh");
}

TEST_F(RemoteManifestTest, HostileServerNamesAreSkipped) {
    const std::string list =
        "Ver:6|FileCount:6\nTables/a|ha|10\n../../../outside|h|1\n/abs/path|h|1\nTables/../../up|h|1\nTables/ok|h|1\n"
        "Tables/ok.temp|h|1\n";
    Serve(Consts::FILE_VERSION(), "Ver:6\n" + group() + "|" + HashOf(list) + "|5\n");
    Serve(group() + ".ver.txt", list);
    eng::LogCapture log;
    EXPECT_EQ(Init(both(), true, Remote()), "");
    const VerInfo* info = ResmgrNative::Instance().GetVerInfo(group());
    // The three entries are Tables/a, Tables/ok and Tables/b. The last comes from the packaged
    // list and stays although the server does not list it. Names that leave the folder are
    // dropped, and so is Tables/ok.temp, whose ending belongs to partial downloads.
    EXPECT_EQ(info->listfiles.size(), 3u);
    EXPECT_TRUE(info->listfiles.contains("Tables/ok"));
    EXPECT_TRUE(log.ContainsSubstring("unsafe file name"));
    // A requested group that the server does not list is logged and does not make Init() fail.
    EXPECT_TRUE(log.Contains("(ver)指定的group:resources 在资源服务器上不存在"));
}

TEST_F(RemoteManifestTest, UnreachableServerIsReportedAndLocalStateKept) {
    // Nothing listens on this port, so the fetch fails at the connection and no server entry can
    // mark a file.
    std::string url = "http://127.0.0.1:" + std::to_string(nettest::ClosedPort()) + "/server/{0}";
    EXPECT_NE(Init(both(), true, url), "");
    EXPECT_EQ(File("Tables/a")->state, ResState_UseLocal);
    EXPECT_FALSE(File("Tables/a")->needupdate);
}

}  // namespace
