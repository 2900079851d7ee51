/*
 * Builds the text engine, backend and UI renderer in order of dependency and runs the renderer
 * from a frame hook on the engine. Both factories go through Make and differ just in the backend
 * they ask for. Screenshot draws a frame of its own before saving, so it does not depend on being
 * attached.
 */
#include "engine/platform/sdl_render/RenderSystem.h"

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"

namespace eng {

std::unique_ptr<RenderSystem> RenderSystem::Make(
    const std::function<std::unique_ptr<SdlRenderBackend>(SdlTextEngine&)>& backend) {
    auto system = std::unique_ptr<RenderSystem>(new RenderSystem());
    system->_text = std::make_unique<SdlTextEngine>();
    system->_backend = backend(*system->_text);
    if (!system->_backend) return nullptr;
    system->_renderer = std::make_unique<UiRenderer>(*system->_backend);
    // Installed last, so a failed backend leaves the current measurer in place.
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
    // A system made later may have installed its own text engine, which must stay.
    if (TextMeasurer::IsInstalled(_text.get())) TextMeasurer::Install(nullptr);
}

void RenderSystem::Attach(Engine& engine) {
    Detach();
    _engine = &engine;
    _hook = engine.AddFrameHook(FramePhase::Render, [this] { RenderFrame(); });
}

void RenderSystem::Detach() {
    // If the attached engine is no longer the current one, the pointer is dropped without being
    // followed.
    if (_engine && Engine::TryCurrent() == _engine) _engine->RemoveFrameHook(_hook);
    _engine = nullptr;
    _hook = 0;
}

void RenderSystem::RenderFrame() { _renderer->Render(clearColor); }

bool RenderSystem::Screenshot(const std::filesystem::path& file) {
    RenderFrame();
    std::string error;
    if (_backend->Screenshot(file, &error)) {
        Log::Info("screenshot saved to " + file.string());
        return true;
    }
    Log::Error("screenshot failed: " + error);
    return false;
}

}  // namespace eng
