#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};

// RGBA8 pixels, rows from the top, four bytes per pixel with no padding.
// Every change takes a fresh process-wide revision, so a renderer can key its uploaded copy on
// revision() alone: equal revisions mean equal pixels.
class Image {
public:
    Image() = default;
    // Transparent black.
    Image(int width, int height);
    // Throws std::invalid_argument unless rgba holds exactly width * height * 4 bytes.
    Image(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return _width; }
    int height() const { return _height; }
    bool empty() const { return _width == 0 || _height == 0; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    uint64_t revision() const { return _revision; }

    // x, y from the top-left corner; throw std::out_of_range outside the image.
    Rgba8 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Rgba8 color);
    void Fill(Rgba8 color);

private:
    size_t Offset(int x, int y) const;
    void Touch();

    int _width = 0;
    int _height = 0;
    std::vector<uint8_t> _pixels;
    uint64_t _revision = 0;
};

}  // namespace eng
