/*
 * Records the UI's draw calls into a list each frame and replays them to an SDL backend only when
 * needed. The list is compared with the one replayed last, and the two then swap roles. Attaching
 * hooks this into the engine's render phase; a screenshot takes the same path but always replays.
 */
#include "engine/platform/sdl_render/RenderSystem.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"

namespace eng {
namespace {

// A window presents every frame from back buffers it takes in turn: an unchanged frame is drawn
// until each of them holds it, and left alone after that.
constexpr int kBackBuffers = 3;

}  // namespace

std::unique_ptr<RenderSystem> RenderSystem::Make(
    const std::function<std::unique_ptr<SdlRenderBackend>(SdlTextEngine&)>& backend) {
    auto system = std::unique_ptr<RenderSystem>(new RenderSystem());
    system->_text = std::make_unique<SdlTextEngine>();
    // The backend is given a reference to the text engine, so that must exist first.
    system->_backend = backend(*system->_text);
    if (!system->_backend) return nullptr;
    system->_renderer = std::make_unique<UiRenderer>(system->_recorded);
    // Installed only once a backend exists, so a failed Make leaves the current measurer alone.
    TextMeasurer::Install(system->_text.get());
    return system;
}

std::unique_ptr<RenderSystem> RenderSystem::ForWindow(void* nativeRenderer) {
    return Make([nativeRenderer](SdlTextEngine& text) { return SdlRenderBackend::ForRenderer(nativeRenderer, text); });
}

std::unique_ptr<RenderSystem> RenderSystem::Headless() {
    return Make([](SdlTextEngine& text) {
        return SdlRenderBackend::Software(Device::screenWidth(), Device::screenHeight(), text);
    });
}

RenderSystem::~RenderSystem() {
    Detach();
    // Another system may have installed its own measurer since; that one stays.
    if (TextMeasurer::IsInstalled(_text.get())) TextMeasurer::Install(nullptr);
}

void RenderSystem::Attach(Engine& engine) {
    Detach();
    _engine = &engine;
    _hook = engine.AddFrameHook(FramePhase::Render, [this] { RenderFrame(); });
}

void RenderSystem::Detach() {
    // The stored pointer is only compared until the engine proves to be the current one.
    if (_engine && Engine::TryCurrent() == _engine) _engine->RemoveFrameHook(_hook);
    _engine = nullptr;
    _hook = 0;
}

void RenderSystem::RenderFrame() {
    _renderer->Render(clearColor);
    const bool shown = ShowsRecorded();
    // A changed frame sets the count to 1, two unchanged ones raise it to 3, and the next is
    // skipped. After Redraw the count restarts at 0, giving three draws again.
    _frameDrawn = !shown || _timesDrawn < kBackBuffers;
    if (_frameDrawn) Draw(shown);
}

bool RenderSystem::ShowsRecorded() const { return _backend->KeepsLastFrame() && _recorded.SameAs(_shown); }

void RenderSystem::Draw(bool shownAlready) {
    _timesDrawn = shownAlready ? _timesDrawn + 1 : 1;
    _recorded.Replay(*_backend);
    std::swap(_recorded, _shown);
}

bool RenderSystem::Screenshot(const std::filesystem::path& file) {
    // Drawn even when unchanged: a window's back buffer may hold an older frame.
    _renderer->Render(clearColor);
    Draw(ShowsRecorded());
    _frameDrawn = true;
    std::string error;
    if (_backend->Screenshot(file, &error)) {
        Log::Info("screenshot saved to " + file.string());
        return true;
    }
    Log::Error("screenshot failed: " + error);
    return false;
}

}  // namespace eng
