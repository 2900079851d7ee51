/*
 * Drives one frame at a time and keeps the pointer to the current engine. Tick advances time
 * first, then runs hooks, posted work, component updates, routines and messages in a fixed order,
 * so each stage sees what the earlier ones did. Calls into hooks, posted work and components go
 * through Guard::Run, on lists copied or swapped out beforehand, so a callee may change the
 * originals.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Guard.h"
#include "engine/log/Log.h"

namespace eng {
namespace {
Engine* g_current = nullptr;
}

void ReportUnobservedTaskFailure(std::exception_ptr error) noexcept {
    if (g_current) g_current->ReportUnobserved(error);
    else Guard::Report("unobserved task", error);
}

// Engines nest like a stack: each remembers the one it replaced, so they must be destroyed in
// reverse order of creation.
Engine::Engine() : _clock(std::make_unique<SystemClock>()), _previous(g_current) { g_current = this; }

Engine::~Engine() {
    _scene.DestroyAll();
    // Anything the hooks captured is destroyed while this engine is current, so a destructor that
    // asks for the current engine finds this one.
    g_current = this;
    _hooks.clear();
    g_current = _previous;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

void Engine::Tick(float dt) {
    _time.Advance(dt);
    RunHooks(FramePhase::Input);
    RunHooks(FramePhase::HostMessages);
    RunPosted();
    _scene.RunUpdate();
    _routines.Step();
    _messenger.Step(_time.time);
    _scene.EndFrame();
    RunHooks(FramePhase::AudioCommit);
    if (_renderEnabled) RunHooks(FramePhase::Render);
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
    const int id = _nextHookId++;
    _hooks.push_back({id, phase, std::move(hook)});
    return id;
}

// A hook removed while its phase is running may still be called in that phase, because RunHooks
// works on copies.
void Engine::RemoveFrameHook(int id) {
    std::erase_if(_hooks, [id](const FrameHook& h) { return h.id == id; });
}

void Engine::RunHooks(FramePhase phase) {
    // Hooks may add or remove hooks; run those present when the phase began.
    std::vector<std::function<void()>> due;
    for (auto& h : _hooks)
        if (h.phase == phase) due.push_back(h.hook);
    for (auto& hook : due) Guard::Run("frame hook", hook);
}

void Engine::PostToMainThread(std::function<void()> fn) {
    std::lock_guard lock(_postedMutex);
    _posted.push_back(std::move(fn));
}

void Engine::RunPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(_postedMutex);
        // Swapping lets the callbacks run without the lock, so they can post again without
        // deadlock; what they post waits for the next frame.
        work.swap(_posted);
    }
    for (auto& fn : work) Guard::Run("main-thread callback", fn);
}

void Engine::Broadcast(const char* where, const std::function<void(Component&)>& call) {
    std::vector<Ref<Component>> all;
    for (Component* c : _scene.AllComponents()) all.emplace_back(c);
    // A component destroyed by an earlier call in this broadcast reads as null and is skipped.
    for (auto& ref : all)
        if (Component* c = ref.get()) Guard::Run(where, [&] { call(*c); });
}

void Engine::SendApplicationFocus(bool focused) {
    Broadcast("OnApplicationFocus", [focused](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::SendApplicationPause(bool paused) {
    Broadcast("OnApplicationPause", [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SendApplicationQuit() {
    Broadcast("OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

void Engine::ReportUnobserved(std::exception_ptr error) {
    if (_unobserved) {
        Guard::Run("unobserved task handler", [&] { _unobserved(error); });
        return;
    }
    Log::Error("Unobserved task failure: " + Guard::Describe(error));
}

}  // namespace eng
