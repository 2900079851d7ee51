#pragma once
#include <string>

// Counters of the request queue: requests and frame reads ever added, and those finished.
class TaskState {
public:
    int taskcount = 0;
    int downloadcount = 0;

    void Clear(int queued, int running);
    std::string ToString() const;
    float per() const;
};
