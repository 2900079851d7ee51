/*
 * Feeds data and file pieces through one queue to a worker that updates a single SHA-1 stream in
 * the order fed. _mutex guards the queue, the byte count and the flags, and _changed wakes feeder,
 * worker and readers alike. The stream has no lock of its own, so readers touch it only after
 * WaitIdle.
 */
#include "engine/net/HashPipe.h"

#include <fstream>

namespace eng {

namespace {

constexpr size_t kFileReadChunk = 1u << 20;

}  // namespace

// The worker leaves its loop only once the queue is empty, so pieces still queued are hashed
// before the join returns.
HashPipe::~HashPipe() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        _changed.notify_all();
    }
    if (_thread.joinable()) _thread.join();
}

void HashPipe::Update(std::span<const uint8_t> data) {
    if (!data.empty()) Push({std::vector<uint8_t>(data.begin(), data.end()), {}, 0});
}

void HashPipe::UpdateFromFile(std::filesystem::path file, uint64_t bytes) {
    if (bytes > 0) Push({{}, std::move(file), bytes});
}

void HashPipe::Push(Piece piece) {
    std::unique_lock lock(_mutex);
    // The check comes before the piece is added, so one piece may overshoot the cap: with 7 MiB
    // queued, a 3 MiB piece still goes in.
    _changed.wait(lock, [&] { return _queuedBytes < kMaxQueuedBytes; });
    _queuedBytes += piece.data.size();
    _queue.push_back(std::move(piece));
    if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
    _changed.notify_all();
}

void HashPipe::Run() {
    std::unique_lock lock(_mutex);
    while (true) {
        _changed.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_queue.empty()) return;
        Piece piece = std::move(_queue.front());
        _queue.pop_front();
        // The piece has left the queue but is not hashed yet; without _busy, WaitIdle would take
        // the empty queue for finished work.
        _busy = true;
        lock.unlock();
        Hash(piece);
        lock.lock();
        _busy = false;
        _queuedBytes -= piece.data.size();
        _changed.notify_all();
    }
}

void HashPipe::Hash(const Piece& piece) {
    if (piece.file.empty()) {
        _stream.Update(piece.data);
        return;
    }
    std::ifstream in(piece.file, std::ios::binary);
    std::vector<uint8_t> chunk(kFileReadChunk);
    for (uint64_t left = piece.bytes; left > 0;) {
        const auto want = static_cast<std::streamsize>(std::min<uint64_t>(left, chunk.size()));
        if (!in.read(reinterpret_cast<char*>(chunk.data()), want)) {
            // Run released the lock before calling here, so it can be taken again. The failure
            // stays set, while later pieces are still hashed.
            std::lock_guard lock(_mutex);
            _ok = false;
            return;
        }
        _stream.Update({chunk.data(), static_cast<size_t>(want)});
        left -= static_cast<uint64_t>(want);
    }
}

void HashPipe::WaitIdle(std::unique_lock<std::mutex>& lock) {
    _changed.wait(lock, [&] { return _queue.empty() && !_busy; });
}

std::string HashPipe::DigestBase64() {
    std::unique_lock lock(_mutex);
    WaitIdle(lock);
    return _stream.DigestBase64();
}

uint64_t HashPipe::size() {
    std::unique_lock lock(_mutex);
    WaitIdle(lock);
    return _stream.size();
}

bool HashPipe::ok() {
    std::unique_lock lock(_mutex);
    WaitIdle(lock);
    return _ok;
}

}  // namespace eng
