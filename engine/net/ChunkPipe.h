#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace eng {

// Runs one step over the chunks of a stream, in order, on a worker thread of its own, so that
// whoever produces the stream does not wait for the step. A chunk that went through is handed
// on (to the next pipe, or back to whoever recycles the buffers). One thread pushes.
class ChunkPipe {
public:
    using Chunk = std::vector<uint8_t>;
    // False: the stream cannot go on; later chunks are dropped and ok() turns false.
    using Step = std::function<bool(const Chunk& chunk)>;
    using HandOn = std::function<void(Chunk chunk)>;
    // The pusher waits while this much is queued, so a slow worker cannot fill the memory.
    static constexpr size_t kMaxQueuedBytes = 8u << 20;

    ChunkPipe(Step step, HandOn handOn) : _step(std::move(step)), _handOn(std::move(handOn)) {}
    // Runs what is queued, then joins.
    ~ChunkPipe();
    ChunkPipe(const ChunkPipe&) = delete;
    ChunkPipe& operator=(const ChunkPipe&) = delete;

    void Push(Chunk chunk);
    // Work of another kind, in its place among the chunks.
    void Post(std::function<bool()> job);
    // Waits until everything pushed so far went through.
    void Wait();
    bool ok() const { return _ok; }

private:
    struct Item {
        Chunk chunk;
        std::function<bool()> job;
    };
    void Enqueue(Item item);
    void Run();

    Step _step;
    HandOn _handOn;
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Item> _queue;
    size_t _queuedBytes = 0;
    bool _busy = false;
    bool _stopping = false;
    std::atomic<bool> _ok{true};
    std::thread _thread;  // started by the first item
};

}  // namespace eng
