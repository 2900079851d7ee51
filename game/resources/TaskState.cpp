/*
 * Restarts the two counters and reports them: Clear(3, 1) reads "1/4" and 0.25, while per() gives
 * 0 for no tasks.
 */
#include "game/resources/TaskState.h"

void TaskState::Clear(int queued, int running) {
    taskcount = queued + running;
    downloadcount = running;
}

std::string TaskState::ToString() const { return std::to_string(downloadcount) + "/" + std::to_string(taskcount); }

float TaskState::per() const { return taskcount == 0 ? 0.0f : static_cast<float>(downloadcount) / taskcount; }
