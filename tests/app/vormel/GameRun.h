// The game executable run headless with its own data folder and settings, on the content the build made.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/store/Prefs.h"
#include "tests/support/LoopbackPort.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/WavFile.h"

namespace gamerun {

namespace fs = std::filesystem;
using nginxtest::Process;
using testsupport::ReadFile;
using testsupport::WavFile;
using testsupport::WriteFile;

inline const fs::path kSource = VORMEL_SOURCE_DIR;
// The game finds its content next to its own folder.
inline const fs::path kContent = fs::path(VORMEL_GAME).parent_path().parent_path() / "content";

// The loop length of a mod in the demo content's mod list.
inline double LoopTime(int modId) {
    std::istringstream table(ReadFile(kSource / "content" / "tables" / "modMain.txt"));
    auto cells = [](const std::string& line) {
        std::vector<std::string> out;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');) out.push_back(cell);
        return out;
    };
    std::string line;
    std::getline(table, line);
    const auto header = cells(line);
    const auto column = [&](const std::string& name) {
        return std::find(header.begin(), header.end(), name) - header.begin();
    };
    while (std::getline(table, line)) {
        const auto row = cells(line);
        if (std::stoi(row.at(column("modID"))) == modId) return std::stod(row.at(column("loopTime")));
    }
    return 0;
}

// Frames [from, to) of the longest run of exact silence on both channels of an interleaved mix.
template <class Sample>
std::pair<int64_t, int64_t> LongestSilence(const std::vector<Sample>& s) {
    std::pair<int64_t, int64_t> best{0, 0};
    const int64_t frames = static_cast<int64_t>(s.size() / 2);
    for (int64_t i = 0, start = -1; i <= frames; ++i) {
        const bool silent = i < frames && s[2 * i] == 0 && s[2 * i + 1] == 0;
        if (silent && start < 0) start = i;
        if (!silent && start >= 0) {
            if (i - start > best.second - best.first) best = {start, i};
            start = -1;
        }
    }
    return best;
}

// A bare `cmake --build` has not generated the content yet; make it the way `make build` does.
inline void EnsureContent() {
    if (fs::exists(kContent / "StreamingAssets" / "aa" / "catalog.json")) return;
    testsupport::TempDir logs;
    for (const char* command : {"gen", "build"}) {
        Process tool(
            {VORMEL_CONTENT_TOOL, command, "--src", (kSource / "content").string(), "--out", kContent.string()},
            logs / "content.log");
        ASSERT_EQ(tool.Wait(std::chrono::seconds(120)), 0) << ReadFile(logs / "content.log");
    }
}

class GameRunTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureContent(); }

    void SetUp() override {
        // The shipped settings, with the content server on a loopback port nothing listens on,
        // unless a test starts one there.
        _serverPort = testsupport::FreeLoopbackPort();
        std::string settings = ReadFile(kSource / "vormel.toml");
        for (size_t at; (at = settings.find("127.0.0.1:8765")) != std::string::npos;)
            settings.replace(at, 14, "127.0.0.1:" + std::to_string(_serverPort));
        WriteFile(_config, settings);
    }

    // Runs the game headless with its own data folder; the exit code, -1 on a crash or a hang.
    int Game(std::vector<std::string> args) {
        args.insert(args.begin(), {VORMEL_GAME, "--headless", "--verbose", "--data-dir", (_dir / "data").string(),
                                   "--config", _config.string()});
        Process game(args, _dir / "game.log");
        if (!game.started()) return -1;
        return game.Wait(std::chrono::seconds(120)).value_or(-1);
    }
    std::string Output() const { return ReadFile(_dir / "game.log"); }
    bool Said(const std::string& text) const { return Output().find(text) != std::string::npos; }
    static bool IsPng(const fs::path& file) {
        return fs::exists(file) && ReadFile(file).compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
    }

    testsupport::TempDir _dir;
    fs::path _config = _dir / "vormel.toml";
    int _serverPort = 0;
};

// Where a text first appears in the run's output; npos when it does not.
inline size_t At(const std::string& output, const std::string& text) { return output.find(text); }

class GameScreensTest : public GameRunTest {
protected:
    // A copy of the content tree whose tables come from content/ with `edit` applied, rebuilt.
    fs::path EditedTree(const std::function<void(const fs::path& src)>& edit, bool bump = false) {
        const fs::path src = _dir / "src";
        const fs::path tree = _dir / "tree";
        fs::copy(kSource / "content", src, fs::copy_options::recursive);
        fs::copy(kContent, tree, fs::copy_options::recursive);
        edit(src);
        std::vector<std::string> args{VORMEL_CONTENT_TOOL, "build",    "--src",         src.string(), "--out",
                                      tree.string(),       "--config", _config.string()};
        if (bump) args.push_back("--bump");
        Process build(args, _dir / "build.log");
        EXPECT_EQ(build.Wait(std::chrono::seconds(60)), 0) << ReadFile(_dir / "build.log");
        return tree;
    }
    std::unique_ptr<Process> Serve(const fs::path& tree) {
        auto server = std::make_unique<Process>(
            std::vector<std::string>{VORMEL_CONTENT_TOOL, "serve", "--root", tree.string(), "--port",
                                     std::to_string(_serverPort), "--seconds", "100", "--config", _config.string()},
            _dir / "serve.log");
        EXPECT_TRUE(nginxtest::WaitFor([&] { return nginxtest::Accepts(_serverPort); }, std::chrono::seconds(10)))
            << ReadFile(_dir / "serve.log");
        return server;
    }
};

// The home screen asks for its banner as it opens.
inline const char* kHomeOpened = "desktop ad host (admob): showBannerAd";

}  // namespace gamerun
