#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sdl_window/WindowFit.h"

// Command-line options of the game executable.
struct Options {
    bool headless = false;
    bool realtime = false;  // headless frames follow the wall clock
    std::optional<int> frames;
    std::optional<double> seconds;
    std::filesystem::path dataDir;
    std::filesystem::path config;
    std::filesystem::path streamingAssets;
    std::filesystem::path script;
    std::filesystem::path screenshot;
    std::filesystem::path record;
    std::optional<int> previewMod;
    std::optional<int> stageMod;
    std::optional<std::string> song;  // a shared song code to open the stage with
    std::optional<eng::PixelSize> size;  // headless: the screen; in a window: its starting size
    bool verbose = false;                // the terminal echoes the whole log, not only its problems and notices
    bool help = false;
    bool version = false;

    // Parses argv; on a bad option returns nullopt and fills error.
    static std::optional<Options> Parse(const std::vector<std::string>& args, std::string& error);
    static std::string Usage();
    // "vormel <version>", the version of the build (the shipped settings' app.version).
    static std::string Version();
};
