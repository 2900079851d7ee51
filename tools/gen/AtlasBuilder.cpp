/*
 * Packs named drawings into one image and records where each went. Add only collects painters;
 * Write sorts a copy of them, picks a width, gives each a place on the skyline and then runs the
 * painters, each clipped to its own rectangle. Positions are settled before the surface is made,
 * as its height follows from them. The image is saved first and the table after it.
 */
#include "tools/gen/AtlasBuilder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace gen {
namespace {

constexpr int kPadding = 2;  // keeps filtering from bleeding a neighbour into a sprite's edge

std::string PngName(const std::filesystem::path& tableFile) {
    std::string base = tableFile.filename().string();
    const std::string suffix = ".atlas.json";
    // A name without the suffix keeps all of its own: "x.json" gives "x.json.png".
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
        base.resize(base.size() - suffix.size());
    return base + ".png";
}

// Bottom-left skyline packing: each sprite goes where it sits lowest, so a tall backdrop leaves
// the room beside it to smaller sprites instead of opening a half-empty shelf.
class Skyline {
public:
    // The segments run from left to right and cover the whole width without gaps; Fit and Raise
    // rely on that. Heights count from y = 0, which is the top row of the image.
    explicit Skyline(int width) : _width(width), _segments{{0, 0, width}} {}

    std::pair<int, int> Place(int w, int h) {
        size_t best = 0;
        int bestY = std::numeric_limits<int>::max();
        for (size_t i = 0; i < _segments.size(); ++i) {
            const int y = Fit(i, w);
            // The strict comparison keeps the leftmost of equally low places.
            if (y >= 0 && y < bestY) {
                best = i;
                bestY = y;
            }
        }
        if (bestY == std::numeric_limits<int>::max())
            throw std::logic_error("atlas packing: sprite wider than the atlas");
        const int x = _segments[best].x;
        Raise(x, w, bestY + h);
        return {x, bestY};
    }

private:
    struct Segment {
        int x, y, w;
    };
    // The height a w-wide sprite starting at segment i would rest on; -1 if it overruns the edge.
    int Fit(size_t i, int w) const {
        if (_segments[i].x + w > _width) return -1;
        int y = 0, covered = 0;
        // The sprite rests on the highest segment under it, so any lower ones below it become lost
        // space.
        for (size_t k = i; k < _segments.size() && covered < w; ++k) {
            y = std::max(y, _segments[k].y);
            covered += _segments[k].w;
        }
        return y;
    }
    // Rebuilds the outline with [x, x + w) at the new top. In a 10-wide atlas, a 4x6 sprite leaves
    // {0,6,4} and {4,0,6}; a 5x3 one then goes to x = 4 and leaves {0,6,4}, {4,3,5} and {9,0,1}.
    void Raise(int x, int w, int top) {
        std::vector<Segment> next;
        for (const Segment& s : _segments) {
            const int end = s.x + s.w;
            if (end <= x || s.x >= x + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < x) next.push_back({s.x, s.y, x - s.x});
            // Place passes the start of a segment as x, so just one overlapping segment meets this
            // test and the new top is added once.
            if (s.x <= x) next.push_back({x, top, w});
            if (end > x + w) next.push_back({x + w, s.y, end - x - w});
        }
        _segments.clear();
        // Joins neighbours of equal height, which keeps the outline short.
        for (const Segment& s : next) {
            if (!_segments.empty() && _segments.back().y == s.y) _segments.back().w += s.w;
            else _segments.push_back(s);
        }
    }

    int _width;
    std::vector<Segment> _segments;
};

}  // namespace

// Adds 15 % to the padded area for packing loss, then rounds up to a multiple of 4. One 100x50
// sprite has a padded area of 5304 and a square side of 79, but needs 104 with its margins, so the
// width is 104.
int AtlasBuilder::PackedWidth(const std::vector<Entry>& sprites) {
    double area = 0;
    int widest = 0;
    for (const auto& e : sprites) {
        area += double(e.w + kPadding) * (e.h + kPadding);
        widest = std::max(widest, e.w + 2 * kPadding);
    }
    const int square = static_cast<int>(std::ceil(std::sqrt(area * 1.15)));
    return std::min(AtlasBuilder::kMaxWidth, (std::max(square, widest) + 3) / 4 * 4);
}

void AtlasBuilder::Add(const std::string& name, int w, int h, Painter paint) {
    // The width limit is what keeps Place from throwing later: an accepted sprite fits even the
    // widest atlas.
    if (w <= 0 || h <= 0 || w + 2 * kPadding > kMaxWidth)
        throw std::invalid_argument("sprite '" + name + "' has an unusable size");
    for (Entry& e : _sprites)
        if (e.name == name) {
            e = Entry{name, w, h, std::move(paint)};
            return;
        }
    _sprites.push_back(Entry{name, w, h, std::move(paint)});
}

bool AtlasBuilder::Has(const std::string& name) const {
    return std::any_of(_sprites.begin(), _sprites.end(), [&](const Entry& e) { return e.name == name; });
}

std::filesystem::path AtlasBuilder::PngFor(const std::filesystem::path& tableFile) {
    return tableFile.parent_path() / PngName(tableFile);
}

std::vector<std::filesystem::path> AtlasBuilder::Write(const std::filesystem::path& tableFile) const {
    std::vector<Entry> sprites = _sprites;
    // Tallest first. Names are unique, so height and then name give a full order, and the order of
    // the Add calls does not matter.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const Entry& a, const Entry& b) { return a.h != b.h ? a.h > b.h : a.name < b.name; });
    const int width = PackedWidth(sprites);
    int height = 0;
    Skyline sky(width);
    for (Entry& e : sprites) {
        // The padding lies to the left of and above each sprite, which keeps neighbours two pixels
        // apart; the height adds the last margin at the bottom.
        const auto [x, y] = sky.Place(e.w + kPadding, e.h + kPadding);
        e.x = x + kPadding;
        e.y = y + kPadding;
        height = std::max(height, e.y + e.h + kPadding);
    }

    // With no sprites both sizes are 0, and the minimum of 1 still gives a valid image.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    cairo_t* cr = cairo_create(surface);
    nlohmann::json table{{"image", PngName(tableFile)}, {"sprites", nlohmann::json::object()}};
    for (const Entry& e : sprites) {
        // Each painter draws from (0, 0). The clip is set before the shift, in atlas coordinates,
        // and the restore drops both along with whatever state the painter changed.
        cairo_save(cr);
        cairo_rectangle(cr, e.x, e.y, e.w, e.h);
        cairo_clip(cr);
        cairo_translate(cr, e.x, e.y);
        e.paint(cr, e.w, e.h);
        cairo_restore(cr);
        table["sprites"][e.name] = {{"x", e.x}, {"y", e.y}, {"w", e.w}, {"h", e.h}};
    }
    cairo_destroy(cr);
    std::filesystem::create_directories(tableFile.parent_path());
    const auto png = PngFor(tableFile);
    // Cairo keeps errors in its objects, so a surface that could not be created is reported here
    // as well. The surface is freed before the throw.
    const cairo_status_t status = cairo_surface_write_to_png(surface, png.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) throw std::runtime_error(png.string() + ": " + cairo_status_to_string(status));
    std::ofstream out(tableFile, std::ios::binary | std::ios::trunc);
    out << table.dump(1) << "\n";
    if (!out) throw std::runtime_error(tableFile.string() + ": cannot be written");
    return {tableFile, png};
}

}  // namespace gen
