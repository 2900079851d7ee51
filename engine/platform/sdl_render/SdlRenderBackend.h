#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/gfx/Image.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class SdlTextEngine;

// Draws the UI renderer's calls with an SDL renderer: the window's accelerated one, or a
// software one on a surface of its own that needs no display. Textures are uploaded once per
// image revision and text once per line, font and size; sprite parts drawn stretched are kept at
// the size they are drawn at (SpritePartCache); what is not drawn for a while is freed.
class SdlRenderBackend : public RenderBackend {
public:
    // Draws through a renderer it does not own (SdlWindow::nativeRenderer()), pixel for pixel into
    // the viewport the window sets.
    static std::unique_ptr<SdlRenderBackend> ForRenderer(void* sdlRenderer, SdlTextEngine& text);
    // Draws in software on a width x height surface, resized when a frame asks for another size.
    // Null (with a log line) when SDL cannot make one.
    static std::unique_ptr<SdlRenderBackend> Software(int width, int height, SdlTextEngine& text);
    ~SdlRenderBackend() override;
    SdlRenderBackend(const SdlRenderBackend&) = delete;
    SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

    void BeginFrame(int width, int height, Color clear) override;
    void DrawQuad(const QuadCommand& quad) override;
    void DrawTriangles(const TrianglesCommand& triangles) override;
    void DrawText(const TextCommand& text) override;
    void EndFrame() override;
    // Whether the output still holds what the last frame drew: not before the first frame, nor
    // once the output changed size.
    bool KeepsLastFrame() const;

    // What has been drawn so far, at the renderer's output size, top row first.
    std::shared_ptr<Image> ReadPixels();
    // ReadPixels saved as PNG.
    bool Screenshot(const std::filesystem::path& file, std::string* error = nullptr);

private:
    struct Impl;
    explicit SdlRenderBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace eng
