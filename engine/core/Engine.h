#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Messenger.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace eng {

// Where another engine module plugs into the frame.
enum class FramePhase {
    Input,         // pointer and key events
    HostMessages,  // host notifications for named objects, network and load completions
    AudioCommit,   // the frame's audio commands handed to the mixer
    Render,        // skipped headless
};

// The engine of one run: its scene, time, clock, routines and messages. One engine is current
// at a time (tests create one per case); static helpers such as Time read the current one.
//
// One Tick runs: input -> host messages (and work posted to the main thread) -> Update of every
// active component -> due routines and delayed messages -> end-of-frame destruction and joins ->
// audio commit -> render.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Throws std::logic_error when no engine is running; TryCurrent returns null instead.
    static Engine& Current();
    static Engine* TryCurrent();

    void Tick(float dt);

    Scene& scene() { return _scene; }
    TimeState& time() { return _time; }
    RoutineScheduler& routines() { return _routines; }
    Messenger& messenger() { return _messenger; }

    Clock& clock() { return *_clock; }
    void SetClock(std::unique_ptr<Clock> clock) { _clock = std::move(clock); }

    // Hooks of other engine modules; removed by id. Called in registration order.
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);
    void SetRenderEnabled(bool enabled) { _renderEnabled = enabled; }
    bool renderEnabled() const { return _renderEnabled; }

    // Thread-safe: runs fn on the main thread in the next frame's host-message phase.
    void PostToMainThread(std::function<void()> fn);

    // Broadcasts to every live component.
    void SendApplicationFocus(bool focused);
    void SendApplicationPause(bool paused);
    // Runs every quit hook; call once on an orderly exit.
    void SendApplicationQuit();

    void RequestQuit() { _quitRequested = true; }
    bool quitRequested() const { return _quitRequested; }

    void SetUnobservedTaskHandler(std::function<void(std::exception_ptr)> handler) { _unobserved = std::move(handler); }
    void ReportUnobserved(std::exception_ptr error);

private:
    void RunHooks(FramePhase phase);
    void RunPosted();
    void Broadcast(const char* where, const std::function<void(Component&)>& call);

    struct FrameHook {
        int id;
        FramePhase phase;
        std::function<void()> hook;
    };

    TimeState _time;
    std::unique_ptr<Clock> _clock;
    RoutineScheduler _routines;
    Messenger _messenger;
    Scene _scene;  // after the scheduler: components stop their routines as they go
    std::vector<FrameHook> _hooks;
    int _nextHookId = 1;
    bool _renderEnabled = true;
    bool _quitRequested = false;
    std::mutex _postedMutex;
    std::vector<std::function<void()>> _posted;
    std::function<void(std::exception_ptr)> _unobserved;
    Engine* _previous = nullptr;
};

}  // namespace eng
