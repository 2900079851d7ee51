/*
 * Stores pixels in one flat byte vector and stamps each image with a number from a counter shared
 * by the whole process. Both sized constructors meet in the one that checks the byte count. Pixel
 * access goes through Offset for its bounds check, and each writer ends with Touch.
 */
#include "engine/gfx/Image.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace eng {

namespace {

// Starts at 1, so 0 stays the revision of default-constructed images.
std::atomic<uint64_t> g_nextRevision{1};

size_t ByteCount(int width, int height) {
    if (width < 0 || height < 0) throw std::invalid_argument("image size must not be negative");
    // Widening before multiplying keeps 40000 x 40000 x 4 from overflowing int.
    return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

}  // namespace

Image::Image(int width, int height) : Image(width, height, std::vector<uint8_t>(ByteCount(width, height), 0)) {}

Image::Image(int width, int height, std::vector<uint8_t> rgba)
    : _width(width), _height(height), _pixels(std::move(rgba)) {
    if (_pixels.size() != ByteCount(width, height))
        throw std::invalid_argument("image of " + std::to_string(width) + "x" + std::to_string(height) + " given " +
                                    std::to_string(_pixels.size()) + " bytes");
    Touch();
}

Rgba8 Image::GetPixel(int x, int y) const {
    const uint8_t* p = _pixels.data() + Offset(x, y);
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Rgba8 color) {
    uint8_t* p = _pixels.data() + Offset(x, y);
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
    Touch();
}

void Image::Fill(Rgba8 color) {
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        _pixels[i] = color.r;
        _pixels[i + 1] = color.g;
        _pixels[i + 2] = color.b;
        _pixels[i + 3] = color.a;
    }
    Touch();
}

size_t Image::Offset(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        throw std::out_of_range("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") outside the image");
    // In an image 4 wide, (2, 1) gives (1 * 4 + 2) * 4 = 24.
    return (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) * 4;
}

// Relaxed order is enough: only the uniqueness of the number matters.
void Image::Touch() { _revision = g_nextRevision.fetch_add(1, std::memory_order_relaxed); }

}  // namespace eng
