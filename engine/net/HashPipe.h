#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "engine/crypto/Hash.h"

namespace eng {

// SHA-1 of a stream, worked out on a worker thread of its own so that whoever writes the stream
// does not wait for the digest. The worker only hashes: it starts with the first piece fed and
// ends with the pipe. One thread feeds it; the digest waits for everything fed.
class HashPipe {
public:
    // The feeder waits while this much is queued, so a slow worker cannot fill the memory.
    static constexpr size_t kMaxQueuedBytes = 8u << 20;

    HashPipe() = default;
    ~HashPipe();
    HashPipe(const HashPipe&) = delete;
    HashPipe& operator=(const HashPipe&) = delete;

    void Update(std::span<const uint8_t> data);
    // The first bytes of file, read and hashed on the worker; false (at the digest) when the
    // file is shorter or cannot be read.
    void UpdateFromFile(std::filesystem::path file, uint64_t bytes);

    // Wait for everything fed so far.
    std::string DigestBase64();
    uint64_t size();
    bool ok();

private:
    struct Piece {
        std::vector<uint8_t> data;
        std::filesystem::path file;  // when set, data is empty and `bytes` of this file are read
        uint64_t bytes = 0;
    };
    void Push(Piece piece);
    void Run();
    void Hash(const Piece& piece);
    void WaitIdle(std::unique_lock<std::mutex>& lock);

    Hash::Sha1Stream _stream;  // the worker's while it runs a piece
    std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Piece> _queue;
    size_t _queuedBytes = 0;
    bool _busy = false;
    bool _stopping = false;
    bool _ok = true;
    std::thread _thread;
};

}  // namespace eng
