/*
 * Drives coroutines from one list of entries. A co_await leaves a ready check in the promise, or
 * in the entry for a parked Task body; Step polls the checks and Resume runs a due frame on to its
 * next wait. Stopping just marks an entry, and Compact later frees the marked frames. _busy holds
 * Compact back while a coroutine may be on the stack, since a running frame must not be destroyed.
 */
#include "engine/core/Routine.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"

namespace eng {
namespace {

using PromiseHandle = std::coroutine_handle<Routine::promise_type>;

// Valid for Routine frames alone: a parked handle has another promise type, so test Entry::parked
// first.
PromiseHandle AsRoutine(std::coroutine_handle<> h) { return PromiseHandle::from_address(h.address()); }

// The frame test comes first, so the predicate is not called in the frame that began the wait, and
// a zero-second wait still takes until a later frame. An empty predicate means the frame change is
// enough.
std::function<bool()> AfterThisFrame(std::function<bool()> more) {
    const int frame = Time::frameCount();
    return [frame, more = std::move(more)] { return Time::frameCount() > frame && (!more || more()); };
}

}  // namespace

// Frame times are sums of float steps; a microsecond of slack keeps "0.3 s at 0.1 s per frame"
// on its third frame.
constexpr double kTimeSlack = 1e-6;

std::function<bool()> WaitForSeconds::MakeReadyCheck() const {
    const double due = Engine::Current().time().time + seconds - kTimeSlack;
    return AfterThisFrame([due] { return Engine::Current().time().time >= due; });
}

std::function<bool()> WaitForSecondsRealtime::MakeReadyCheck() const {
    const double due = Engine::Current().time().unscaledTime + seconds - kTimeSlack;
    return AfterThisFrame([due] { return Engine::Current().time().unscaledTime >= due; });
}

std::function<bool()> NextFrame::MakeReadyCheck() const { return AfterThisFrame(nullptr); }

std::function<bool()> WaitUntil::MakeReadyCheck() { return AfterThisFrame(std::move(predicate)); }

Routine::promise_type::Suspend Routine::promise_type::await_transform(Routine child) {
    RoutineScheduler* sched = scheduler ? scheduler : &Engine::Current().routines();
    // The child runs to its first wait right here. If it ends at once the id is 0, which no entry
    // has, so the parent is due at its next poll. A stopped or failed child also counts as ended,
    // and the parent goes on without seeing the exception.
    const uint64_t childId = sched->Start(owner, std::move(child));
    ready = [sched, childId] { return !sched->IsRunning(childId); };
    return {};
}

void ParkUntil(std::function<bool()> ready, std::coroutine_handle<> handle) {
    Engine::Current().routines().Park(std::move(ready), handle);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : _entries)
        if (e.handle && !e.parked) e.handle.destroy();
    // Parked Task bodies are owned by nobody once the engine goes; free their frames too.
    for (auto& e : _entries)
        if (e.handle && e.parked) e.handle.destroy();
}

uint64_t RoutineScheduler::Start(Handle owner, Routine routine) {
    // From here the scheduler, not the Routine object, must destroy the frame.
    PromiseHandle h = routine.Release();
    if (!h) return 0;
    h.promise().scheduler = this;
    h.promise().owner = owner;
    Entry e;
    e.id = _nextId++;
    e.owner = owner;
    e.owned = owner.index != 0;
    e.handle = h;
    // The first run uses a local entry, so routines started inside it can append to _entries
    // without moving it. _busy keeps a Stop made in there from freeing frames.
    ++_busy;
    const bool ended = Resume(e);
    --_busy;
    if (ended) {
        h.destroy();
        return 0;
    }
    _entries.push_back(std::move(e));
    return _entries.back().id;
}

// An unknown id does nothing. IsRunning turns false at once, but during a resume the frame itself
// lives on until a later Compact.
void RoutineScheduler::Stop(uint64_t id) {
    for (auto& e : _entries)
        if (e.id == id) e.stopped = true;
    if (_busy == 0) Compact();
}

// The owned flag keeps a default Handle from matching entries that have no owner.
void RoutineScheduler::StopOwnedBy(Handle owner) {
    for (auto& e : _entries)
        if (e.owned && e.owner == owner) e.stopped = true;
    if (_busy == 0) Compact();
}

bool RoutineScheduler::IsRunning(uint64_t id) const {
    return std::any_of(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id && !e.stopped; });
}

// Parked entries have no owner, so destroying an object does not end their wait.
void RoutineScheduler::Park(std::function<bool()> ready, std::coroutine_handle<> handle) {
    Entry e;
    e.id = _nextId++;
    e.parked = true;
    e.handle = handle;
    e.parkedReady = std::move(ready);
    _entries.push_back(std::move(e));
}

std::function<bool()>& RoutineScheduler::ReadyOf(Entry& e) {
    return e.parked ? e.parkedReady : AsRoutine(e.handle).promise().ready;
}

bool RoutineScheduler::Resume(Entry& e) {
    if (e.parked) {
        e.handle.resume();  // a Task body keeps its own failures in its task
        // One resume uses up the entry; a body that waits again needs to be parked anew.
        return true;
    }
    PromiseHandle h = AsRoutine(e.handle);
    // Releases what the old check captured before the body goes on; the next co_await sets a new
    // one.
    h.promise().ready = nullptr;
    h.resume();
    if (h.promise().error) {
        Guard::Report("coroutine", h.promise().error);
        return true;
    }
    return h.done();
}

void RoutineScheduler::Step() {
    ++_busy;
    // Routines started during the walk are appended; they already ran to their first wait.
    const size_t n = _entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (_entries[i].stopped) continue;
        if (_entries[i].owned && !Object::Resolve(_entries[i].owner)) {
            _entries[i].stopped = true;
            continue;
        }
        bool due = true;
        if (auto& ready = ReadyOf(_entries[i])) {
            // A check that throws ends its routine instead of failing again every frame.
            if (!Guard::Run("coroutine wait", [&] { due = ready(); })) {
                _entries[i].stopped = true;
                continue;
            }
        }
        if (!due) continue;
        // Resume may append to _entries; work on a copy of the slot's data.
        Entry e = _entries[i];
        const bool ended = Resume(e);
        // Indexed afresh, as the resume may have reallocated _entries.
        if (ended) _entries[i].stopped = true;
        // The frame may by now be parked under a newer entry; clearing this handle keeps the
        // destructor from destroying it through both.
        if (ended && e.parked) _entries[i].handle = {};
    }
    --_busy;
    if (_busy == 0) Compact();
}

void RoutineScheduler::Compact() {
    auto dead = std::stable_partition(_entries.begin(), _entries.end(), [](const Entry& e) { return !e.stopped; });
    // Doomed entries are moved out first, because a destructor run below may call Stop, which
    // walks _entries. Anything it stops stays marked until the next Compact.
    std::vector<Entry> doomed(std::make_move_iterator(dead), std::make_move_iterator(_entries.end()));
    _entries.erase(dead, _entries.end());
    // Freeing a frame runs its locals' destructors, which may stop further routines.
    ++_busy;
    for (auto& e : doomed)
        if (e.handle && !e.parked) e.handle.destroy();
    --_busy;
}

}  // namespace eng
