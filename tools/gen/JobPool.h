#pragma once
#include <functional>
#include <vector>

namespace gen {

// Runs independent jobs on all cores. Each job writes its own files, so the order they finish in
// never shows in the output.
class JobPool {
public:
    void Add(std::function<void()> job) { _jobs.push_back(std::move(job)); }
    // Runs every job; then rethrows the failure of the first failed job in the order added.
    void Run();

private:
    std::vector<std::function<void()>> _jobs;
};

}  // namespace gen
