#include <gtest/gtest.h>

#include "engine/files/Paths.h"
#include "engine/settings/Settings.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using eng::Paths;
using eng::Settings;
using testsupport::WriteFile;

// A build folder and an unpacked package side by side: where does each program look?
class InstalledLayout : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(_temp / "repo/build/bin");
        fs::create_directories(_temp / "repo/build/content/StreamingAssets");
        WriteFile(_temp / "repo/vormel.toml", "");
        fs::create_directories(_temp / "root/usr/games");
        fs::create_directories(_temp / "root/usr/bin");
        WriteFile(_temp / "root/usr/share/vormel/vormel.toml", "");
        fs::create_directories(_temp / "data");
        _cwd = fs::current_path();
        fs::current_path(_temp.path());  // no vormel.toml here
    }
    void TearDown() override { fs::current_path(_cwd); }

    testsupport::TempDir _temp;
    fs::path _cwd;
};

TEST_F(InstalledLayout, ContentIsTheBuildsWhileDevelopingElseTheInstalledShare) {
    EXPECT_EQ(Paths::DefaultContentPath(_temp / "repo/build/bin"), _temp / "repo/build/content");
    EXPECT_EQ(Paths::DefaultContentPath(_temp / "root/usr/games"), _temp / "root/usr/share/vormel");
    EXPECT_EQ(Paths::DefaultContentPath(_temp / "root/usr/bin"), _temp / "root/usr/share/vormel");
}

TEST_F(InstalledLayout, InstalledProgramsReadTheShippedSettingsUnlessThePlayerHasOwn) {
    const fs::path shipped = _temp / "root/usr/share/vormel/vormel.toml";
    // root/vormel.toml is where a build's repository settings would be (bin/../..): never for an
    // installed program while the shipped file is there.
    WriteFile(_temp / "root/vormel.toml", "");
    for (const char* bin : {"root/usr/games", "root/usr/bin"}) {
        EXPECT_EQ(Settings::Find({}, _temp / "data", _temp / bin), shipped) << bin;
        EXPECT_EQ(Settings::Find({}, {}, _temp / bin), shipped) << bin;
    }
    WriteFile(_temp / "data/vormel.toml", "");
    EXPECT_EQ(Settings::Find({}, _temp / "data", _temp / "root/usr/games"), _temp / "data/vormel.toml");
    // The build keeps reading the repository's file.
    EXPECT_EQ(Settings::Find({}, {}, _temp / "repo/build/bin"), (_temp / "repo/vormel.toml").lexically_normal());
}

}  // namespace
