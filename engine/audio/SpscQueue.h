#pragma once
#include <atomic>
#include <bit>
#include <cstddef>
#include <vector>

namespace eng {

// Fixed-capacity ring between exactly one producer thread and one consumer thread.
// All storage is made up front, so neither side ever allocates or locks.
template <class T>
class SpscQueue {
public:
    explicit SpscQueue(size_t capacity)
        : _items(std::bit_ceil(capacity < 2 ? size_t{2} : capacity)), _mask(_items.size() - 1) {}
    SpscQueue(const SpscQueue&) = delete;
    SpscQueue& operator=(const SpscQueue&) = delete;

    size_t capacity() const { return _items.size(); }

    // Producer side.
    size_t FreeSpace() const {
        return capacity() - (_tail.load(std::memory_order_relaxed) - _head.load(std::memory_order_acquire));
    }
    bool TryPush(const T& item) {
        const size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail - _head.load(std::memory_order_acquire) == capacity()) return false;
        _items[tail & _mask] = item;
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer side.
    size_t Available() const { return _tail.load(std::memory_order_acquire) - _head.load(std::memory_order_relaxed); }
    const T* Front() const {
        const size_t head = _head.load(std::memory_order_relaxed);
        return head == _tail.load(std::memory_order_acquire) ? nullptr : &_items[head & _mask];
    }
    // Only after Front() returned an item.
    void Pop() { _head.store(_head.load(std::memory_order_relaxed) + 1, std::memory_order_release); }
    bool TryPop(T& out) {
        const T* front = Front();
        if (!front) return false;
        out = *front;
        Pop();
        return true;
    }

private:
    std::vector<T> _items;
    size_t _mask;
    // Apart, so the two threads do not fight over one cache line.
    alignas(64) std::atomic<size_t> _head{0};
    alignas(64) std::atomic<size_t> _tail{0};
};

}  // namespace eng
