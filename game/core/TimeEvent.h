#pragma once
#include <functional>

// One scheduled action of TimerUtil. A negative times never reaches 0: the action repeats
// until the event is removed.
class TimeEvent {
public:
    TimeEvent(float delay, std::function<void()> action, int times, float interval);

    float delay;
    std::function<void()> action;
    int times;
    float excuteTime = 0;  // game time of the next run; set when the event is added
    float interval;
};
