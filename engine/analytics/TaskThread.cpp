/*
 * One mutex guards the queue and both flags. Posting wakes the worker, which takes a task out
 * under the lock but runs it unlocked, so a task can post more without deadlock.
 */
#include "engine/analytics/TaskThread.h"

#include "engine/core/Guard.h"

namespace eng {

TaskThread::TaskThread() : _thread([this] { Run(); }) {}

TaskThread::~TaskThread() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _thread.join();
}

void TaskThread::Post(std::function<void()> task) {
    {
        std::lock_guard lock(_mutex);
        _tasks.push_back(std::move(task));
    }
    _wake.notify_one();
}

void TaskThread::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _tasks.empty() && !_running; });
}

void TaskThread::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_tasks.empty(); });
        // With two tasks queued at destruction, both run before this returns.
        if (_tasks.empty()) return;  // stopping, and nothing left
        auto task = std::move(_tasks.front());
        _tasks.pop_front();
        // Set before unlocking, so WaitIdle does not take the empty queue for idle while the last
        // task still runs.
        _running = true;
        lock.unlock();
        Guard::Run("analytics task", task);
        lock.lock();
        _running = false;
        if (_tasks.empty()) _idle.notify_all();
    }
}

}  // namespace eng
