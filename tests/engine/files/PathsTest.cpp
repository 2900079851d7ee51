/*
 * Checks that Paths returns the folders given to Init and picks the default data folder from the
 * environment. The tests change real environment variables through a scope guard that puts the old
 * values back.
 */
#include "engine/files/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using eng::Paths;

namespace {

// Sets or unsets an environment variable for one scope.
class EnvOverride {
public:
    // A null value unsets the variable. The old value is copied, because the getenv pointer may
    // not survive setenv, but the name is kept as a bare pointer and must outlive the guard.
    EnvOverride(const char* name, const char* value) : _name(name) {
        if (const char* old = std::getenv(name)) _old = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

}  // namespace

TEST(Paths, InitStoresTheThreeFolders) {
    Paths::Init("/home/p/.local/share/vormel", "/opt/vormel/StreamingAssets", "/opt/vormel/Resources");
    EXPECT_EQ(Paths::persistentDataPath(), "/home/p/.local/share/vormel");
    EXPECT_EQ(Paths::streamingAssetsPath(), "/opt/vormel/StreamingAssets");
    EXPECT_EQ(Paths::resourcesPath(), "/opt/vormel/Resources");
}

TEST(Paths, DefaultDataFolderFollowsXdgThenHome) {
    // Fixes HOME so that the expected paths do not depend on the machine.
    EnvOverride home("HOME", "/home/player");
    {
        EnvOverride xdg("XDG_DATA_HOME", "/xdg/data");
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/xdg/data/vormel");
    }
    {
        // A relative XDG_DATA_HOME counts as unset, so the HOME fallback applies.
        EnvOverride xdg("XDG_DATA_HOME", "relative/ignored");
        EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/home/player/.local/share/vormel");
    }
    EnvOverride xdg("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Paths::DefaultPersistentDataPath(), "/home/player/.local/share/vormel");
}
