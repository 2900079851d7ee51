#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/SpscQueue.h"
#include "engine/net/WireTransfer.h"

namespace eng {

// The transfer thread: runs the multiplexer of every HTTP(S) request whose receiver has a sink,
// so receiving, writing and hashing a download never wait for a frame. It never calls game
// code: what the main thread must hear (an answer's head, the end of a transfer) crosses in the
// order it happened, through a single-producer ring the main thread drains in
// WebRequestPump::Poll.
class TransferThread {
public:
    // Throws std::runtime_error when curl cannot make the multiplexer.
    TransferThread();
    // Ends every transfer still running, unreported, and joins.
    ~TransferThread();
    TransferThread(const TransferThread&) = delete;
    TransferThread& operator=(const TransferThread&) = delete;

    // Main thread.
    void Add(std::shared_ptr<WireTransfer> transfer);
    void Remove(uint64_t id);
    bool NextEvent(TransferEvent& out);

private:
    struct Command {
        std::shared_ptr<WireTransfer> add;  // null: remove `id`
        uint64_t id = 0;
    };
    void Run();
    bool TakeCommands();
    void Apply(Command& command);
    void Collect();
    void Post(TransferEvent event);
    bool Flush();

    void* _multi = nullptr;
    std::mutex _mutex;
    std::vector<Command> _commands;
    bool _stopping = false;
    SpscQueue<TransferEvent> _events{1024};
    // Transfer thread only.
    std::unordered_map<void*, std::shared_ptr<WireTransfer>> _running;
    std::deque<TransferEvent> _backlog;  // events the full ring could not take yet
    std::thread _thread;                 // last: starts once everything above exists
};

}  // namespace eng
