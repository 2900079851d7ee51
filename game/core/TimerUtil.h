#pragma once
#include <memory>
#include <vector>

#include "game/core/MonoSingleton.h"
#include "game/core/TimeEvent.h"

// Runs actions after a delay on game time, optionally repeated. Each pending event is looked
// at once per frame, so a late frame never causes catch-up runs.
class TimerUtil : public MonoSingleton<TimerUtil> {
public:
    static constexpr const char* kTypeName = "TimerUtil";

    // The same event may be added twice; it is then pending twice. An event with times 0, or
    // no event at all, is ignored.
    void AddTimeEvent(std::shared_ptr<TimeEvent> e);
    // Drops every pending entry of e, so it never runs again.
    void RemoveTimeEvent(const std::shared_ptr<TimeEvent>& e);

    const std::vector<std::shared_ptr<TimeEvent>>& timeEventList() const { return _timeEventList; }

    // A failing action ends this frame's walk; its entry, count unchanged, runs again next frame.
    void Update() override;

private:
    void EraseAt(size_t index);

    std::vector<std::shared_ptr<TimeEvent>> _timeEventList;
    bool _walking = false;
};
