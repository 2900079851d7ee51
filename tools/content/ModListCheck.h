#pragma once
#include <filesystem>
#include <string>
#include <vector>

// Finds mods the designers have begun (a sound table or a recipe) that a mod list leaves out.
// The game reads one of the two lists per player, so a mod missing from either is missing for
// some players, and a preview of it fails for them too.
class ModListCheck {
public:
    // One line per list table and mod it lacks, by mod id; a list that cannot be read gets
    // a line of its own. Lists absent from the sources are not checked.
    static std::vector<std::string> Warnings(const std::filesystem::path& src);
};
