/*
 * Checks which links Device::OpenURL accepts and how it hands them to the program named in the
 * host.url_handler setting. The fixture installs a small shell script as that program; it writes
 * its argument count and arguments to a file, which the tests then read back. Because the handler
 * runs as a separate process, the tests wait for that file, or wait a short while before stating
 * that it is absent. The last opened URL and the captured log show what happened on the calling
 * side.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A stand-in handler that writes how many arguments it got, and each one, next to itself.
        testsupport::WriteFile(_handler, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n");
        // The script has to be executable, or it could not be started as a program.
        chmod(_handler.c_str(), 0755);
        Settings::Set("host.url_handler", _handler.string());
        // Runs while links are only recorded, so it leaves a known last URL without starting the
        // handler. A refused link must leave this value unchanged.
        Device::OpenURL("https://before.example/");
    }
    void TearDown() override {
        Device::SetOpensLinks(false);
        Settings::Clear();
    }
    // What the handler wrote, once it did (bounded).
    std::string HandlerArgs() {
        const fs::path args = _handler.string() + ".args";
        // Waits at most 500 times 10 ms, about five seconds. The shell creates the file before
        // printf fills it, hence the extra pause below before reading.
        for (int i = 0; i < 500 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return fs::exists(args) ? testsupport::ReadFile(args) : "";
    }

    testsupport::TempDir _dir;
    // Built from _dir, so it must stay declared after it: members are initialised in declaration
    // order.
    fs::path _handler = _dir / "open-link";
    LogCapture _log;
};

TEST_F(OpenUrlTest, OnlyWebLinksAreOpenedAndAnythingElseIsRefusedWithALogLine) {
    Device::SetOpensLinks(true);
    for (const char* refused :
         {"", "javascript:alert(1)", "file:///etc/passwd", "ftp://files.example/a", "httpx://a.example",
          "http:/one-slash.example", "https://", "-h", "mailto:a@b.example", "xdg-open https://a.example"}) {
        SCOPED_TRACE(refused);
        _log.Clear();
        Device::OpenURL(refused);
        EXPECT_EQ(Device::lastOpenedURL(), "https://before.example/");
        EXPECT_TRUE(_log.Contains(std::string("open url refused, not an http or https link: ") + refused));
    }
    // Gives a handler started by mistake time to write its file, so that the absence below means
    // something.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(_handler.string() + ".args")) << "no refused link reached the handler";

    // The scheme is matched without regard to case, and the link is passed on exactly as written.
    Device::OpenURL("HTTP://Upper.example/x");
    EXPECT_EQ(Device::lastOpenedURL(), "HTTP://Upper.example/x");
    EXPECT_EQ(HandlerArgs(), "1\nHTTP://Upper.example/x\n");
}

// The link is one argument, however it looks: no shell ever reads it.
TEST_F(OpenUrlTest, TheHandlerGetsTheLinkAsItsOnlyArgument) {
    Device::SetOpensLinks(true);
    // If a shell evaluated this text, the touch command would create the file "ran"; the space,
    // semicolon and quotes would also split it into several arguments.
    const std::string link = "https://a.example/p?q=1&r=$(touch " + (_dir / "ran").string() + ");echo b c 'd\"";
    Device::OpenURL(link);
    EXPECT_EQ(HandlerArgs(), "1\n" + link + "\n");
    EXPECT_FALSE(fs::exists(_dir / "ran"));
    EXPECT_EQ(Device::lastOpenedURL(), link);
}

TEST_F(OpenUrlTest, HeadlessLinksAreOnlyRecordedAndAMissingHandlerIsLogged) {
    Device::OpenURL("https://headless.example/");
    EXPECT_EQ(Device::lastOpenedURL(), "https://headless.example/");
    EXPECT_TRUE(_log.Contains("open url: https://headless.example/"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(_handler.string() + ".args"));

    Settings::Set("host.url_handler", (_dir / "no-such-handler").string());
    Device::SetOpensLinks(true);
    Device::OpenURL("https://window.example/");
    EXPECT_TRUE(_log.ContainsSubstring("cannot start the link handler")) << "the run goes on";
    // The URL is recorded even though the handler could not be started.
    EXPECT_EQ(Device::lastOpenedURL(), "https://window.example/");
}

}  // namespace
