#include "game/core/TimerUtil.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace {

// Ends a walk however it ends: entries removed during it are dropped.
struct WalkScope {
    bool& walking;
    std::vector<std::shared_ptr<TimeEvent>>& list;
    ~WalkScope() {
        walking = false;
        std::erase(list, nullptr);
    }
};

}  // namespace

void TimerUtil::AddTimeEvent(std::shared_ptr<TimeEvent> e) {
    if (!e || e->times == 0) return;
    e->excuteTime = eng::Time::time() + e->delay;
    _timeEventList.push_back(std::move(e));
}

void TimerUtil::RemoveTimeEvent(const std::shared_ptr<TimeEvent>& e) {
    if (!e) return;
    if (!_walking) {
        std::erase(_timeEventList, e);
        return;
    }
    // The walk goes by index: blank the entries now, the walk drops them.
    for (auto& entry : _timeEventList)
        if (entry == e) entry = nullptr;
}

void TimerUtil::EraseAt(size_t index) {
    _timeEventList.erase(_timeEventList.begin() + static_cast<std::ptrdiff_t>(index));
}

void TimerUtil::Update() {
    _walking = true;
    WalkScope scope{_walking, _timeEventList};
    const float now = eng::Time::time();
    // From the last entry down: what actions append lies above the walk and waits for the next frame.
    for (size_t i = _timeEventList.size(); i-- > 0;) {
        const std::shared_ptr<TimeEvent> e = _timeEventList[i];
        if (!e) {
            EraseAt(i);
            continue;
        }
        if (e->excuteTime > now) continue;
        if (e->action) e->action();
        --e->times;
        if (e->times == 0) EraseAt(i);
        else e->excuteTime = now + e->interval;
    }
}
