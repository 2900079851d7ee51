// The settings panel's list of keys, in every language the shipped table has: each shortcut the
// stage and the home screen answer is on it, one line each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace settingskeystest {

std::vector<std::string> ShippedRow(const std::string& key) {
    std::ifstream file(std::filesystem::path(VORMEL_SOURCE_DIR) / "content" / "tables" / "Languages.txt");
    for (std::string line; std::getline(file, line);) {
        std::vector<std::string> cells;
        std::istringstream in(line);
        for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
        if (!cells.empty() && cells[0] == key) return cells;
    }
    return {};
}

int Lines(const std::string& text) {
    int n = 1;
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2)) ++n;
    return n;
}

TEST(SettingsKeysTest, EveryLanguageListsEveryShortcutOnALineOfItsOwn) {
    const std::vector<std::string> languages = ShippedRow("Key");
    const std::vector<std::string> keys = ShippedRow("settings_keys");
    ASSERT_GT(languages.size(), 1u);
    ASSERT_EQ(keys.size(), languages.size());
    // Space, Esc, the arrows and Enter go by their own names in some languages.
    const std::vector<std::string> shortcuts{"1-8 –", "M –", "L –", "Tab –", "Ctrl+C –", "Ctrl+V –"};
    for (size_t i = 1; i < keys.size(); ++i) {
        SCOPED_TRACE(languages[i]);
        for (const std::string& shortcut : shortcuts) EXPECT_NE(keys[i].find(shortcut), std::string::npos) << shortcut;
        EXPECT_EQ(Lines(keys[i]), 9);
    }
}

}  // namespace settingskeystest
