#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/Image.h"

namespace eng {

// Part of a texture in pixels from its top-left corner; fractional where a fill cuts a sprite.
struct TextureRect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    constexpr bool operator==(const TextureRect&) const = default;
};

// All positions are screen pixels with the origin at the lower left, as everywhere in the
// engine. Colours carry the final alpha. A clip, when present, is a screen rectangle.

// A rectangle of a texture stretched over dest, turned counter-clockwise about the centre of
// dest; without a texture, a plain rectangle of the colour.
struct QuadCommand {
    const Image* texture = nullptr;
    TextureRect source;
    Rect dest;
    float rotation = 0;         // degrees
    bool flipVertical = false;  // mirrored in its own frame (negative scale), before turning
    Color color;
    std::optional<Rect> clip;
};

struct Vertex {
    Vec2 position;
    Vec2 uv;  // normalised over the texture, from its top-left corner
    constexpr bool operator==(const Vertex&) const = default;
};

// Triangles of a texture (radial fills), three vertices each; without a texture, plain colour.
struct TrianglesCommand {
    const Image* texture = nullptr;
    std::vector<Vertex> vertices;
    Color color;
    std::optional<Rect> clip;
};

// One run of a line of text drawn into dest, which the renderer sized with the text measurer.
struct TextCommand {
    std::string text;
    std::string font;
    int pixelSize = 0;
    Rect dest;
    float rotation = 0;
    bool flipVertical = false;
    Color color;
    std::optional<Rect> clip;
    bool bold = false;
};

// Where the UI renderer's draw calls go: the SDL renderer in the app, a recorder in tests.
// Geometry (slices, fills, text placement) is the renderer's; a backend only draws.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // A frame of width x height screen pixels, cleared to clear.
    virtual void BeginFrame(int width, int height, Color clear) = 0;
    virtual void DrawQuad(const QuadCommand& quad) = 0;
    virtual void DrawTriangles(const TrianglesCommand& triangles) = 0;
    virtual void DrawText(const TextCommand& text) = 0;
    virtual void EndFrame() = 0;
};

}  // namespace eng
