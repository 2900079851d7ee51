#pragma once
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/platform/sdl_render/SdlRenderBackend.h"
#include "engine/platform/sdl_render/SdlTextEngine.h"
#include "engine/render/DrawList.h"
#include "engine/render/UiRenderer.h"

namespace eng {

class Engine;

// What the app holds to see its UI: the text engine (installed as the text measurer while this
// lives), an SDL backend and the UI renderer, drawn in the engine's render phase once attached.
class RenderSystem {
public:
    // Draws into a window's renderer (SdlWindow::nativeRenderer()); the window presents.
    static std::unique_ptr<RenderSystem> ForWindow(void* nativeRenderer);
    // Draws in software at the device's screen size, with no display. Null when SDL cannot.
    static std::unique_ptr<RenderSystem> Headless();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    // Draws every frame in engine's render phase, until Detach or destruction, which must come
    // before the engine goes.
    void Attach(Engine& engine);
    void Detach();

    // Draws the current scene now, unless the screen already shows the same draw calls.
    void RenderFrame();
    // The next frames are drawn in full even when unchanged: what the window showed was lost.
    void Redraw() { _timesDrawn = 0; }
    // Whether the last frame was drawn; one that was not needs no presenting either.
    bool frameDrawn() const { return _frameDrawn; }
    // Draws the current scene and saves it as PNG; false (with a log line) on failure.
    bool Screenshot(const std::filesystem::path& file);

    SdlRenderBackend& backend() { return *_backend; }
    Color clearColor{0.08f, 0.07f, 0.12f, 1};

private:
    RenderSystem() = default;
    static std::unique_ptr<RenderSystem> Make(
        const std::function<std::unique_ptr<SdlRenderBackend>(SdlTextEngine&)>& backend);

    // The recorded frame to the backend; shownAlready when the backend drew the same last.
    void Draw(bool shownAlready);
    bool ShowsRecorded() const;

    std::unique_ptr<SdlTextEngine> _text;
    std::unique_ptr<SdlRenderBackend> _backend;
    DrawList _recorded;  // what the UI renderer asked for this frame
    DrawList _shown;     // what the backend drew last
    std::unique_ptr<UiRenderer> _renderer;
    int _timesDrawn = 0;  // frames in a row that drew _shown
    bool _frameDrawn = false;
    Engine* _engine = nullptr;
    int _hook = 0;
};

}  // namespace eng
