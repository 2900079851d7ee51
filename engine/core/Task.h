#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

namespace eng {

// Reports a faulted task that nobody observed; installed by the engine, logs by default.
void ReportUnobservedTaskFailure(std::exception_ptr error) noexcept;

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
    std::optional<TaskValue<T>> value;
    std::exception_ptr error;
    bool observed = false;
    std::vector<std::function<void()>> continuations;

    bool done() const { return value.has_value() || error != nullptr; }
    void Finish() {
        auto pending = std::move(continuations);
        continuations.clear();
        for (auto& c : pending) c();
    }
    ~TaskState() {
        if (error && !observed) ReportUnobservedTaskFailure(error);
    }
};

}  // namespace detail

template <class T>
class TaskSource;

// An awaitable result not tied to an object: completes with a value, or faulted with an
// exception that the awaiter receives. Continuations run where the task completes (the main thread).
template <class T = void>
class Task {
public:
    using State = detail::TaskState<T>;

    Task() : _state(std::make_shared<State>()) {}
    explicit Task(std::shared_ptr<State> state) : _state(std::move(state)) {}

    static Task FromResult(detail::TaskValue<T> value = {}) {
        Task t;
        t._state->value = std::move(value);
        return t;
    }
    static Task FromException(std::exception_ptr error) {
        Task t;
        t._state->error = error;
        return t;
    }

    bool IsCompleted() const { return _state->done(); }
    bool IsFaulted() const { return _state->error != nullptr; }
    // The exception of a faulted task (marks the failure as observed).
    std::exception_ptr Exception() const {
        _state->observed = true;
        return _state->error;
    }
    // The value; rethrows the failure of a faulted task. Only valid once completed.
    decltype(auto) Result() const {
        _state->observed = true;
        if (_state->error) std::rethrow_exception(_state->error);
        if (!_state->value) throw std::logic_error("Task result read before completion");
        if constexpr (!std::is_void_v<T>) return static_cast<const T&>(*_state->value);
    }
    // Runs fn(task) on completion (at once if already complete).
    void ContinueWith(std::function<void(const Task&)> fn) const {
        if (_state->done()) {
            fn(*this);
            return;
        }
        auto self = *this;
        _state->continuations.push_back([self, fn = std::move(fn)] { fn(self); });
    }

    // --- coroutine support: a function returning Task<T> may co_await and co_return ---
    struct promise_type;
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const { return state->done(); }
        void await_suspend(std::coroutine_handle<> h) {
            state->continuations.push_back([h] { h.resume(); });
        }
        decltype(auto) await_resume() const { return Task(state).Result(); }
    };
    Awaiter operator co_await() const { return Awaiter{_state}; }

    const std::shared_ptr<State>& state() const { return _state; }

private:
    std::shared_ptr<State> _state;
};

// Time-based waits inside a Task body are parked with the engine's scheduler.
void ParkUntil(std::function<bool()> ready, std::coroutine_handle<> handle);

template <class W>
concept Waitable = requires(W& w) {
    { w.MakeReadyCheck() } -> std::convertible_to<std::function<bool()>>;
};

namespace detail {

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    Task<T> get_return_object() { return Task<T>(state); }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        state->error = std::current_exception();
        state->Finish();
    }
    template <class A>
    decltype(auto) await_transform(A&& awaitable) {
        if constexpr (Waitable<std::decay_t<A>>) {
            struct Parked {
                std::function<bool()> ready;
                bool await_ready() const { return false; }
                void await_suspend(std::coroutine_handle<> h) { ParkUntil(std::move(ready), h); }
                void await_resume() const {}
            };
            return Parked{awaitable.MakeReadyCheck()};
        } else {
            return std::forward<A>(awaitable);
        }
    }
};

}  // namespace detail

template <class T>
struct Task<T>::promise_type : detail::TaskPromiseBase<T> {
    template <class V>
    void return_value(V&& v) requires(!std::is_void_v<T>) {
        this->state->value = std::forward<V>(v);
        this->state->Finish();
    }
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseBase<void> {
    void return_void() {
        state->value = std::monostate{};
        state->Finish();
    }
};

// The producing side of a Task whose completion comes from a callback.
template <class T = void>
class TaskSource {
public:
    Task<T> task() const { return Task<T>(_state); }
    void SetResult(detail::TaskValue<T> value = {}) {
        if (_state->done()) return;
        _state->value = std::move(value);
        _state->Finish();
    }
    void SetException(std::exception_ptr error) {
        if (_state->done()) return;
        _state->error = error;
        _state->Finish();
    }

private:
    std::shared_ptr<detail::TaskState<T>> _state = std::make_shared<detail::TaskState<T>>();
};

}  // namespace eng
