#pragma once
#include <memory>

#include "engine/core/DateTime.h"
#include "engine/core/Time.h"

namespace eng {

// Wall-clock time ("now", local date and time). Injectable so tests can set the date, jump a
// day or a month, and run second-based rules exactly.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime Now() const = 0;
};

// The machine's local time.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
};

// A clock that only moves when told to.
class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime now) : _now(now) {}
    DateTime Now() const override { return _now; }
    void Set(DateTime now) { _now = now; }
    void AdvanceSeconds(double seconds) { _now = _now.AddSeconds(seconds); }
    void AdvanceDays(int days) { _now = _now.AddDays(days); }

private:
    DateTime _now;
};

// Wall-clock time that follows the frames from a start: fixed-step headless runs go faster
// than real time, and rules counted in wall-clock seconds must keep their meaning there.
class FrameClock : public Clock {
public:
    FrameClock(DateTime start, const TimeState& time) : _start(start), _time(time) {}
    DateTime Now() const override { return _start.AddSeconds(_time.unscaledTime); }

private:
    DateTime _start;
    const TimeState& _time;
};

}  // namespace eng
