/*
 * Plays a parsed script into the event system and the keyboard, once per frame in the input phase.
 * Each frame advances the script's own clock, carries on a move in progress, then runs the due
 * steps in script order. It stops at a step that is not yet due, at a move that takes time or at a
 * screenshot still waiting for sprites. There is one move at a time for both pointers, so a second
 * finger's move starts after the first one's has ended.
 */
#include "engine/input/InputScriptPlayer.h"

#include <algorithm>

#include "engine/device/Device.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/VisibleSprites.h"

namespace eng {

// The clock starts at the engine's unscaled time, not at zero: a player made 5 seconds into the
// run finds a step "at 2" already due.
InputScriptPlayer::InputScriptPlayer(Engine& engine, InputScript script)
    : _engine(engine), _script(std::move(script)), _clock(engine.time().unscaledTime) {
    _hook = _engine.AddFrameHook(FramePhase::Input, [this] {
        AdvanceClock();
        Step();
    });
}

// The hook captured this player's address, so it must be gone before the player is, and the engine
// must still exist here.
InputScriptPlayer::~InputScriptPlayer() { _engine.RemoveFrameHook(_hook); }

Vec2 InputScriptPlayer::ToScreen(Vec2 topLeft) const {
    // Scripts count y from the top and the event system from the bottom: on a screen 1080 high, y
    // 100 becomes 980.
    return {topLeft.x, static_cast<float>(Device::screenHeight()) - topLeft.y};
}

std::optional<Vec2> InputScriptPlayer::CentreOf(const std::string& path) const {
    GameObject* target = _engine.scene().Find(path);
    if (!target) {
        Log::Warning("input script: no object at " + path);
        return std::nullopt;
    }
    LayoutRebuilder::RebuildAll();  // where the next frame draws it
    return UiLayout::ScreenRect(target).center();
}

bool InputScriptPlayer::Due(const InputStep& step) const {
    if (step.frame) return _engine.time().frameCount >= *step.frame;
    // The margin absorbs rounding in the summed frame times: ten additions of 0.1 give slightly
    // less than 1, yet a step at 1 is due.
    return _clock + 1e-9 >= step.time;
}

// A paused application runs frames in which no time passes; the script's waits go on through
// them, one frame at the target rate each, so "pause on" followed by "wait" ends.
void InputScriptPlayer::AdvanceClock() {
    const TimeState& time = _engine.time();
    _clock += time.unscaledDeltaTime > 0 ? time.unscaledDeltaTime : 1.0 / time.targetFrameRate;
}

void InputScriptPlayer::Step() {
    if (_moving) {
        // A move from x 100 to 300 over 2 seconds has t = 0.25 after half a second and stands at
        // 150. A duration of zero counts as finished, which also avoids the division.
        const double t = _moveDuration > 0 ? (_clock - _moveStart) / _moveDuration : 1.0;
        const float f = static_cast<float>(std::clamp(t, 0.0, 1.0));
        Pointer& moving = _pointers[static_cast<size_t>(_movePointer)];
        moving.position = _moveFrom + (_moveTo - _moveFrom) * f;
        // A pointer that is up changes position without an event; its next move starts from there.
        if (moving.pressed) EventSystem::PointerMove(_movePointer, moving.position);
        if (f >= 1) _moving = false;
        if (_moving) return;  // the next step waits for the move to end
    }
    while (_next < _script.steps().size() && Due(_script.steps()[_next]) && !_moving) {
        if (Holds(_script.steps()[_next])) return;
        // _next advances before Run is entered. An instant move calls Step again from inside Run,
        // and would otherwise repeat itself without end.
        Run(_script.steps()[_next++]);
    }
}

// True while a screenshot should wait for sprites. The step is not consumed, so it is asked again
// next frame and later steps wait behind it; after VisibleSprites::WaitSeconds it goes ahead with
// a warning.
bool InputScriptPlayer::Holds(const InputStep& step) {
    if (step.kind != InputStep::Kind::Screenshot) return false;
    const double now = _clock;
    if (!_holdingSince) _holdingSince = now;
    const int missing = VisibleSprites::Missing();
    if (missing > 0 && now - *_holdingSince < VisibleSprites::WaitSeconds) return true;
    if (missing > 0)
        Log::Warning("input script: screenshot " + step.text + " taken with " + std::to_string(missing) +
                     " sprites still missing");
    // Cleared so that the next screenshot gets a full wait of its own.
    _holdingSince.reset();
    return false;
}

void InputScriptPlayer::Run(const InputStep& step) {
    Pointer& pointer = _pointers[static_cast<size_t>(step.pointer)];
    switch (step.kind) {
        case InputStep::Kind::Press:
        case InputStep::Kind::PressObject: {
            const auto at = step.kind == InputStep::Kind::PressObject ? CentreOf(step.text) : ToScreen(step.point);
            // With the object missing the press is skipped, and the pointer keeps its position and
            // state.
            if (!at) return;
            pointer.position = *at;
            // A press on a pointer already down lifts it first, so each down is preceded by the up
            // of the one before.
            if (pointer.pressed) EventSystem::PointerUp(step.pointer, pointer.position);
            EventSystem::PointerDown(step.pointer, pointer.position, _pointerKind);
            pointer.pressed = true;
            break;
        }
        case InputStep::Kind::Move:
            _moving = true;
            _movePointer = step.pointer;
            _moveFrom = pointer.position;
            _moveTo = ToScreen(step.point);
            // Counted from now, not from step.time, so a move that starts late still takes its
            // full duration.
            _moveStart = _clock;
            _moveDuration = step.duration;
            // Finishes an instant move in this frame; that inner Step also runs the steps due
            // after it, so press, move and release can share a frame.
            if (step.duration <= 0) Step();
            break;
        case InputStep::Kind::Release:
            if (pointer.pressed) EventSystem::PointerUp(step.pointer, pointer.position);
            pointer.pressed = false;
            break;
        case InputStep::Kind::Pointer: _pointerKind = step.pointerKind; break;
        case InputStep::Kind::Wheel:
            if (const auto at = step.text.empty() ? ToScreen(step.point) : CentreOf(step.text))
                EventSystem::Scroll(*at, step.scroll);
            break;
        case InputStep::Kind::Key: {
            const KeyChord chord = Keyboard::ChordFromName(step.text);
            Keyboard::Press(chord.key, _engine.time().frameCount, chord.ctrl);
            break;
        }
        case InputStep::Kind::Screenshot:
            if (_screenshot) _screenshot(step.text);
            else Log::Warning("input script: no renderer for screenshot " + step.text);
            break;
        case InputStep::Kind::Quit: _engine.RequestQuit(); break;
        case InputStep::Kind::Command: {
            // Looked up again because the command may have been unregistered since the script was
            // parsed.
            const InputScript::CommandHandler* handler = InputScript::FindCommand(step.text);
            std::string error;
            if (!handler) error = "nobody runs '" + step.text + "' lines now";
            if (!handler || !(*handler)(step.words, &error))
                Log::Warning("input script: " + step.text + " " + step.words + ": " + error);
            break;
        }
    }
}

}  // namespace eng
