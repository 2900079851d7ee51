#pragma once
#include <cstdint>
#include <variant>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace eng {

// One frame's draw calls, kept so that the next frame can tell whether anything on screen would
// change. Textures count by revision, not address: an image changes in place, and a freed one's
// address may come back as another image.
class DrawList : public RenderBackend {
public:
    void BeginFrame(int width, int height, Color clear) override;
    void DrawQuad(const QuadCommand& quad) override;
    void DrawTriangles(const TrianglesCommand& triangles) override;
    void DrawText(const TextCommand& text) override;
    void EndFrame() override {}

    // The recorded frame, as one frame of backend; the textures must still be alive.
    void Replay(RenderBackend& backend) const;
    // Whether other draws the same pixels: the same frame and calls, with the same texture revisions.
    bool SameAs(const DrawList& other) const;

private:
    using Call = std::variant<QuadCommand, TrianglesCommand, TextCommand>;

    int _width = 0;
    int _height = 0;
    Color _clear;
    std::vector<Call> _calls;
    std::vector<uint64_t> _revisions;  // of each call's texture, 0 for none
};

}  // namespace eng
