/*
 * Hands out jobs through one atomic counter, with the calling thread working beside the others.
 */
#include "tools/gen/JobPool.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace gen {

void JobPool::Run() {
    // One slot per job, so threads never write the same one and need no lock.
    std::vector<std::exception_ptr> failures(_jobs.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i = next++; i < _jobs.size(); i = next++) {
            try {
                _jobs[i]();
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may return 0.
    const size_t count = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 16);
    std::vector<std::thread> threads;
    for (size_t t = 1; t < std::min(count, _jobs.size()); ++t) threads.emplace_back(worker);
    worker();
    for (std::thread& t : threads) t.join();
    // Cleared before rethrowing, so a failed run leaves no jobs behind.
    _jobs.clear();
    for (const auto& f : failures)
        if (f) std::rethrow_exception(f);
}

}  // namespace gen
