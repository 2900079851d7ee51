/*
 * Stores the schedule; excuteTime stays 0 until TimerUtil::AddTimeEvent sets it.
 */
#include "game/core/TimeEvent.h"

#include <utility>

TimeEvent::TimeEvent(float delay, std::function<void()> action, int times, float interval)
    : delay(delay), action(std::move(action)), times(times), interval(interval) {}
