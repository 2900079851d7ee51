#include "engine/net/ChunkPipe.h"

namespace eng {

ChunkPipe::~ChunkPipe() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _changed.notify_all();
    }
    if (_thread.joinable()) _thread.join();
}

void ChunkPipe::Push(Chunk chunk) {
    if (!chunk.empty()) Enqueue({std::move(chunk), nullptr});
}

void ChunkPipe::Post(std::function<bool()> job) { Enqueue({{}, std::move(job)}); }

void ChunkPipe::Enqueue(Item item) {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _queuedBytes < kMaxQueuedBytes; });
    _queuedBytes += item.chunk.size();
    _queue.push_back(std::move(item));
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    _changed.notify_all();
}

void ChunkPipe::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) return;
        Item item = std::move(_queue.front());
        _queue.pop_front();
        _busy = true;
        lock.unlock();
        const size_t bytes = item.chunk.size();
        if (_ok && !(item.job ? item.job() : _step(item.chunk))) _ok = false;
        if (!item.job && _handOn) _handOn(std::move(item.chunk));
        lock.lock();
        _busy = false;
        _queuedBytes -= bytes;
        _changed.notify_all();
    }
}

void ChunkPipe::Wait() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [&] { return _queue.empty() && !_busy; });
}

}  // namespace eng
