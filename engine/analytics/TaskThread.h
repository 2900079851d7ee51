#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

// A service's own worker thread: runs posted tasks one at a time, in order. A task may post more.
class TaskThread {
public:
    TaskThread();
    // Runs everything still queued (and what that posts), then joins.
    ~TaskThread();
    TaskThread(const TaskThread&) = delete;
    TaskThread& operator=(const TaskThread&) = delete;

    void Post(std::function<void()> task);
    // Blocks until the queue is empty and no task runs.
    void WaitIdle();

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _tasks;
    bool _running = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace eng
