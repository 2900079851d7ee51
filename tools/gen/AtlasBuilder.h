#pragma once
#include <cairo.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace gen {

// Collects named drawings and writes them as one atlas: a PNG and its table of rectangles
// (the engine's atlas format). Sprites are packed on shelves in a fixed order, so the same
// drawings always give the same files.
class AtlasBuilder {
public:
    using Painter = std::function<void(cairo_t* cr, double w, double h)>;
    static constexpr int kMaxWidth = 2048;

    // A name already added is replaced.
    void Add(const std::string& name, int w, int h, Painter paint);
    bool Has(const std::string& name) const;
    bool empty() const { return _sprites.empty(); }

    // The PNG that goes with a table file: "x.atlas.json" -> "x.png" beside it.
    static std::filesystem::path PngFor(const std::filesystem::path& tableFile);
    // Writes tableFile and the PNG beside it; returns both paths.
    // Throws std::runtime_error naming the file on failure.
    std::vector<std::filesystem::path> Write(const std::filesystem::path& tableFile) const;

private:
    struct Entry {
        std::string name;
        int w = 0, h = 0;
        Painter paint;
        int x = 0, y = 0;
    };
    // Wide enough for the widest sprite, near square for the total area, never past kMaxWidth.
    static int PackedWidth(const std::vector<Entry>& sprites);

    std::vector<Entry> _sprites;
};

}  // namespace gen
