#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Task.h"

namespace eng {

// Waits a routine (or a Task body) can co_await. Each resumes on a later frame, never the same one.
// g++ 12 may destroy a temporary of a co_await expression twice. The waits are built so that what
// they own has been moved out by then (constructors rather than braced aggregates, MakeReadyCheck
// moving the predicate out). A lambda written inside the co_await is still such a temporary:
// name it first when it captures anything that owns memory:
//     auto loaded = [request] { return request->isDone(); };
//     co_await WaitUntil{loaded};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    std::function<bool()> MakeReadyCheck() const;
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    std::function<bool()> MakeReadyCheck() const;
};
struct NextFrame {
    NextFrame() {}
    std::function<bool()> MakeReadyCheck() const;
};
struct WaitUntil {
    template <class F>
    explicit WaitUntil(F p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    // Moves the predicate out, so a second destruction of this temporary finds nothing to free.
    std::function<bool()> MakeReadyCheck();
};

class RoutineScheduler;

// A routine owned by a component: a C++20 coroutine resumed by the engine inside Tick until it
// ends, is stopped, or its owner is destroyed.
class Routine {
public:
    struct promise_type {
        std::function<bool()> ready;
        std::exception_ptr error;
        RoutineScheduler* scheduler = nullptr;
        Handle owner;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        struct Suspend {
            bool await_ready() const { return false; }
            void await_suspend(std::coroutine_handle<>) const {}
            void await_resume() const {}
        };
        template <class W>
            requires Waitable<std::remove_cvref_t<W>> Suspend await_transform(W&& wait) {
                ready = wait.MakeReadyCheck();
                return {};
            }
        template <class T>
        auto await_transform(Task<T> task) {
            ready = [s = task.state()] { return s->done(); };
            struct Awaiter {
                Task<T> task;
                bool await_ready() const { return false; }
                void await_suspend(std::coroutine_handle<>) const {}
                decltype(auto) await_resume() const { return task.Result(); }
            };
            return Awaiter{std::move(task)};
        }
        // A nested routine runs under the same owner; the caller resumes once it has ended.
        Suspend await_transform(Routine child);
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    std::coroutine_handle<promise_type> Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : _handle(h) {}
    void Reset() {
        if (_handle) _handle.destroy();
        _handle = {};
    }
    std::coroutine_handle<promise_type> _handle;
};

struct RoutineId;

// Keeps the routines that are waiting and resumes those that are due, once per frame.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine to its first wait, then keeps it; returns 0 if it already ended.
    uint64_t Start(Handle owner, Routine routine);
    void Stop(uint64_t id);
    void StopOwnedBy(Handle owner);
    bool IsRunning(uint64_t id) const;
    // A suspended Task body waiting for a time-based wait; resumed once when ready.
    void Park(std::function<bool()> ready, std::coroutine_handle<> handle);

    // Resumes every due routine.
    void Step();
    size_t count() const { return _entries.size(); }

private:
    struct Entry {
        uint64_t id = 0;
        Handle owner;
        bool owned = false;  // has an owner that must stay alive
        bool stopped = false;
        bool parked = false;  // a Task body, resumed once
        std::coroutine_handle<> handle;
        std::function<bool()> parkedReady;
    };
    // Resumes one routine; true when it has ended (or failed).
    bool Resume(Entry& e);
    std::function<bool()>& ReadyOf(Entry& e);
    void Compact();

    std::vector<Entry> _entries;
    uint64_t _nextId = 1;
    int _busy = 0;  // inside a resume or a compaction: frames must not be freed now
};

}  // namespace eng
